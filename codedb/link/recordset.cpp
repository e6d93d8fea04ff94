/*
 * Walks a statement's records one run at a time. The constructor maps each column name to its
 * first column, then Take installs a batch and resets the position. MoveNext moves within the
 * batch and asks the link for the next run only when that batch is used up and not ended.
 * MoveFirst re-runs the statement through Rewind. Read fetches a cell by name and converts text
 * cells once per record, using record_serial_ to tell the cached ones apart.
 */
#include "codedb/link/recordset.h"

#include "codedb/wire/driver_text.h"
#include "codedb/wire/protocol.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>

namespace codedb::link {

Recordset::Recordset(OpenedRecordset opened, std::uint64_t host)
    : id_(opened.id),
      host_(host),
      columns_(std::move(opened.columns)),
      texts_(columns_.size()),
      read_at_(columns_.size(), 0) {
  // Later columns with a name already seen are skipped: for columns A, B, A the map holds (A,0)
  // and (B,1).
  for (std::size_t i = 0; i < columns_.size(); ++i) {
    const Text& name = columns_[i].name;
    const auto same = [&](const auto& known) { return known.first == name; };
    if (std::none_of(column_of_.begin(), column_of_.end(), same)) column_of_.emplace_back(name, i);
  }
  Take(std::move(opened.first));
}

void Recordset::Take(std::optional<RecordBatch> batch) {
  // A missing batch or one that ended with a driver error marks the failure. The flag stays set
  // until MoveFirst clears it.
  if (!batch || !batch->Error().empty()) read_failed_ = true;
  batch_ = batch ? std::move(*batch) : RecordBatch();
  current_ = 0;
  at_end_ = batch_.Count() == 0;
  ends_here_ = false;
  // Bumping the serial makes every cached text belong to an old record, so the next Read converts
  // again.
  Forget();
}

void Recordset::MoveFirst(DriverLink& link, Text& error) {
  // When on_first_ is set, the position is already the first record, so no rewind goes to the
  // host.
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
  // An unreadable value in this record, or the last record of a run the host marked ended,
  // finishes the recordset without another fetch.
  if (ends_here_ || batch_.Ended()) {
    at_end_ = true;
    return;
  }
  Take(link.Fetch(id_, host_, columns_.size(), error));
}

wire::Cell Recordset::Read(const Text& column_name, Text& error) {
  if (at_end_) return {};
  const auto found = std::find_if(column_of_.begin(), column_of_.end(),
                                  [&](const auto& known) { return known.first == column_name; });
  if (found == column_of_.end()) return {};
  const std::size_t column = found->second;
  const wire::Storage storage = columns_[column].storage;
  CellState state = CellState::kValue;
  const std::string_view bytes = batch_.Cell(current_, column, state);
  if (state == CellState::kOversize) {
    // Only the first oversize read reports. Later reads of this record return the same NULL
    // without setting `error` again.
    if (!ends_here_) {
      error = "a value of column " + column_name + " is larger than the " +
              std::to_string(wire::protocol::kMaxCellBytes >> 20) + " MiB the program reads";
      std::fprintf(stderr, "zelvaro: %s; the records end there\n", text::ToUtf8(error).c_str());
      ends_here_ = true;
      read_failed_ = true;
    }
    return {storage, {}, true};
  }
  if (state == CellState::kNull) return {storage, {}, true};
  // Non-text bytes point into the batch's payload, which Take replaces, so they hold only until
  // the next move.
  if (storage != wire::Storage::kText) return {storage, bytes, false};
  // A cell read twice on one record converts only the first time: read_at_ then equals
  // record_serial_.
  if (read_at_[column] != record_serial_) {
    texts_[column] = wire::FromDriverText(bytes);
    read_at_[column] = record_serial_;
  }
  return {storage, texts_[column], false};
}

void Recordset::Close(DriverLink& link) { link.CloseRecordset(id_, host_); }

}  // namespace codedb::link
