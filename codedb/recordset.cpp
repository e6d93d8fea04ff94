#include "codedb/recordset.h"

#include "codedb/protocol.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>

namespace codedb {

Recordset::Recordset(OpenedRecordset opened, std::uint64_t host)
    : id_(opened.id),
      host_(host),
      columns_(std::move(opened.columns)),
      texts_(columns_.size()),
      read_at_(columns_.size(), 0) {
  for (std::size_t i = 0; i < columns_.size(); ++i) {
    const Text& name = columns_[i].name;
    const auto same = [&](const auto& known) { return known.first == name; };
    if (std::none_of(column_of_.begin(), column_of_.end(), same)) column_of_.emplace_back(name, i);
  }
  Take(std::move(opened.first));
}

void Recordset::Take(std::optional<RecordBatch> batch) {
  if (!batch || !batch->Error().empty()) read_failed_ = true;
  batch_ = batch ? std::move(*batch) : RecordBatch();
  current_ = 0;
  at_end_ = batch_.Count() == 0;
  ends_here_ = false;
  Forget();
}

void Recordset::MoveFirst(DriverLink& link, Text& error) {
  if (at_end_ || on_first_) return;
  on_first_ = true;
  read_failed_ = false;  // a new pass over the records
  Take(link.Rewind(id_, host_, columns_.size(), error));
}

bool Recordset::MoveNextWithinRun() {
  if (at_end_) return true;
  if (ends_here_ || current_ + 1 >= batch_.Count()) return false;
  on_first_ = false;
  ++current_;
  Forget();
  return true;
}

void Recordset::MoveNext(DriverLink& link, Text& error) {
  if (MoveNextWithinRun()) return;
  on_first_ = false;
  if (ends_here_ || batch_.Ended()) {
    at_end_ = true;
    return;
  }
  Take(link.Fetch(id_, host_, columns_.size(), error));
}

FieldValue Recordset::Read(const Text& column_name, Text& error) {
  if (at_end_) return Text{};
  const auto found = std::find_if(column_of_.begin(), column_of_.end(),
                                  [&](const auto& known) { return known.first == column_name; });
  if (found == column_of_.end()) return Text{};
  const std::size_t column = found->second;
  // Only text is converted, so only text is kept.
  if (columns_[column].storage != Storage::kText) return Decode(column, error);
  if (read_at_[column] != record_serial_) {
    texts_[column] = std::get<Text>(Decode(column, error));
    read_at_[column] = record_serial_;
  }
  return texts_[column];
}

FieldValue Recordset::Decode(std::size_t column, Text& error) {
  CellState state = CellState::kValue;
  const std::string_view bytes = batch_.Cell(current_, column, state);
  if (state != CellState::kOversize) {
    return DecodeCell(columns_[column].storage, bytes, state == CellState::kNull);
  }
  if (!ends_here_) {
    error = "a value of column " + columns_[column].name + " is larger than the " +
            std::to_string(protocol::kMaxCellBytes >> 20) + " MiB the program reads";
    std::fprintf(stderr, "zelvaro: %s; the records end there\n", text::ToUtf8(error).c_str());
    ends_here_ = true;
    read_failed_ = true;
  }
  return DecodeCell(columns_[column].storage, {}, true);
}

void Recordset::Close(DriverLink& link) { link.CloseRecordset(id_, host_); }

}  // namespace codedb
