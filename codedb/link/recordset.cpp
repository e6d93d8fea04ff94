#include "codedb/link/recordset.h"

#include "codedb/wire/protocol.h"

#include <cstdio>
#include <string>
#include <utility>

namespace codedb::link {

Recordset::Recordset(OpenedRecordset opened, std::uint64_t host)
    : id_(opened.id), host_(host), columns_(std::move(opened.columns)) {
  Take(std::move(opened.first));
}

void Recordset::Take(std::optional<RecordBatch> batch) {
  if (!batch || !batch->Error().empty()) read_failed_ = true;
  batch_ = batch ? std::move(*batch) : RecordBatch();
  current_ = 0;
  at_end_ = batch_.Count() == 0;
  ends_here_ = false;
}

void Recordset::MoveFirst(DriverLink& link, Text& error) {
  if (at_end_ || on_first_) return;
  on_first_ = true;
  read_failed_ = false;  // a new pass over the records
  Take(link.Rewind(id_, host_, columns_.size(), error));
}

void Recordset::MoveNext(DriverLink& link, Text& error) {
  if (at_end_) return;
  on_first_ = false;
  if (ends_here_) {
    at_end_ = true;
    return;
  }
  if (++current_ < batch_.Count()) return;
  if (batch_.Ended()) {
    at_end_ = true;
    return;
  }
  Take(link.Fetch(id_, host_, columns_.size(), error));
}

wire::Cell Recordset::Read(const Text& column_name, Text& error) {
  if (at_end_) return {};
  for (std::size_t i = 0; i < columns_.size(); ++i) {
    if (columns_[i].name != column_name) continue;
    CellState state = CellState::kValue;
    const std::string_view bytes = batch_.Cell(current_, i, state);
    if (state == CellState::kOversize) {
      if (!ends_here_) {
        error = "a value of column " + column_name + " is larger than the " +
                std::to_string(wire::protocol::kMaxCellBytes >> 20) + " MiB the program reads";
        std::fprintf(stderr, "zelvaro: %s; the records end there\n", text::ToUtf8(error).c_str());
        ends_here_ = true;
        read_failed_ = true;
      }
      return {columns_[i].storage, {}, true};
    }
    return {columns_[i].storage, bytes, state == CellState::kNull};
  }
  return {};
}

void Recordset::Close(DriverLink& link) { link.CloseRecordset(id_, host_); }

}  // namespace codedb::link
