#pragma once
// A statement's result as the program sees it: the records the driver host
// has sent, one run at a time, with a position among them. Moving past the
// run asks the host for the next; a host that is gone ends the recordset there.
#include <cstdint>
#include <utility>
#include <vector>

#include "codedb/link/driver_link.h"

namespace codedb::link {

class Recordset {
 public:
  // `host` is the number of the host that opened it.
  Recordset(OpenedRecordset opened, std::uint64_t host);

  bool AtEnd() const { return at_end_; }
  // Whether its records ended, or will end, early because reading them
  // failed: a driver error, the host gone or not answering, a value too
  // large to read. False while every record so far came whole.
  bool ReadFailed() const { return read_failed_; }
  // Back on the first record, from any other record (at the end it does
  // nothing). The statement runs again for it, which yields the same records
  // unless another program has changed the file meanwhile.
  void MoveFirst(DriverLink& link, Text& error);
  // On to the next record when that needs nothing from the host (at the end:
  // nothing); false when it does, and MoveNext is to be called instead.
  bool MoveNextWithinRun();
  void MoveNext(DriverLink& link, Text& error);
  // The current record's cell of the first column of that name (exact
  // bytes), valid until the next move; a NULL of no kind when there is no
  // such column or at the end. Text comes in the program's code page,
  // converted once however often the record's cell is read. A value too large for the host to ship
  // fails like a driver error: a NULL of its kind, `error` says so, and the recordset ends after
  // this record.
  wire::Cell Read(const Text& column_name, Text& error);
  // Frees the host's side of it.
  void Close(DriverLink& link);

 private:
  // Takes the next records; nullopt when they could not be read.
  void Take(std::optional<RecordBatch> batch);
  void Forget() { ++record_serial_; }  // the current record's texts

  std::uint32_t id_;
  std::uint64_t host_;
  std::vector<ColumnInfo> columns_;
  // Each name once, with its first column: resolved when the recordset opens.
  std::vector<std::pair<Text, std::size_t>> column_of_;
  // The current record's texts as read, so a column read again is not
  // converted again; valid where read_at_[i] is record_serial_.
  std::vector<Text> texts_;
  std::vector<std::uint64_t> read_at_;
  std::uint64_t record_serial_ = 1;
  RecordBatch batch_;
  std::uint32_t current_ = 0;  // within batch_
  bool at_end_ = true;
  bool on_first_ = true;
  bool ends_here_ = false;  // a value of this record could not be read
  bool read_failed_ = false;
};

}  // namespace codedb::link
