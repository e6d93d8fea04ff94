#pragma once
// A statement's result in the driver host, read from the driver a record at a
// time and handed on in runs of whole records.
#include <sql.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "codedb/host/odbc_handle.h"
#include "codedb/host/record_buffer.h"
#include "codedb/wire/cell_format.h"
#include "text/text.h"

namespace codedb::host {

using text::Text;

class OdbcRecordset {
 public:
  struct Column {
    Text name;
    wire::Storage storage = wire::Storage::kNone;
  };

  // Runs a prepared statement. Null when the driver rejects it; `error` then
  // holds what the driver said.
  static std::unique_ptr<OdbcRecordset> Open(OdbcHandle prepared_statement, Text& error);

  const std::vector<Column>& Columns() const { return columns_; }

  // Appends whole records, every cell in the travelling form (a 32-bit length
  // or kNullCell, then the bytes), until `max_rows` of them or `max_bytes` of
  // cells are there, or `go_on`, asked after each record, says no. Returns the
  // records appended; `ended` tells that no more will come, by the end of the
  // records or by a driver error, which then is in `error`.
  std::uint32_t AppendRecords(std::uint32_t max_rows, std::size_t max_bytes,
                              const std::function<bool()>& go_on, RecordBuffer& out, bool& ended,
                              Text& error);

  // Runs the statement again, back before its first record.
  bool Rewind(Text& error);

 private:
  explicit OdbcRecordset(OdbcHandle statement) : statement_(std::move(statement)) {}

  bool Execute(Text& error);
  bool ReadColumns(Text& error);
  enum class Fetched { kRecord, kEnd, kError };
  // Moves to the next record the driver does not report as deleted.
  Fetched FetchRecord(Text& error);
  // One cell; a text or binary value longer than `room` bytes travels as
  // wire::protocol::kOversizeCell.
  bool AppendCell(SQLUSMALLINT number, wire::Storage storage, std::size_t room, RecordBuffer& out,
                  Text& error);
  bool Failed(Text& error);

  OdbcHandle statement_;
  SQLUSMALLINT row_status_ = SQL_ROW_SUCCESS;  // the driver writes it on every fetch
  std::vector<Column> columns_;
};

}  // namespace codedb::host
