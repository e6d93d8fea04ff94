/*
 * Runs a prepared ODBC statement and turns its result into the wire's cell form. Open executes the
 * statement and reads each column's name and kind once. StorageFor maps each column's SQL type to
 * a wire Storage, and CTypeFor picks the C type SQLGetData reads it as. AppendRecords pulls
 * records through FetchRecord and writes each cell with AppendCell straight into the RecordBuffer,
 * cutting a record back out if any cell fails, so the buffer only holds whole records. Fixed-size
 * values pass through a small stack buffer and AppendFixed, while text and binary values are read
 * in pieces into the buffer's room.
 */
#include "codedb/host/odbc_recordset.h"

#include <sqlext.h>

#include <algorithm>
#include <cstring>

#include "codedb/host/diagnostics.h"
#include "codedb/wire/driver_text.h"
#include "codedb/wire/protocol.h"

namespace codedb::host {

using wire::Storage;

namespace {

// Numeric, decimal and bigint travel as text, and any type not listed becomes kNone, which
// AppendCell sends as kNullCell without reading the column.
Storage StorageFor(SQLSMALLINT sql_type) {
  switch (sql_type) {
    case SQL_BIT:
      return Storage::kBool;
    case SQL_TINYINT:
      return Storage::kByte;
    case SQL_SMALLINT:
      return Storage::kShort;
    case SQL_INTEGER:
      return Storage::kInt;
    case SQL_REAL:
      return Storage::kFloat;
    case SQL_FLOAT:
    case SQL_DOUBLE:
      return Storage::kDouble;
    case SQL_DATE:
    case SQL_TIME:
    case SQL_TIMESTAMP:
    case SQL_TYPE_DATE:
    case SQL_TYPE_TIME:
    case SQL_TYPE_TIMESTAMP:
      return Storage::kDateTime;
    // The wide kinds too: a driver may report any text column as one of them.
    case SQL_CHAR:
    case SQL_VARCHAR:
    case SQL_LONGVARCHAR:
    case SQL_WCHAR:
    case SQL_WVARCHAR:
    case SQL_WLONGVARCHAR:
    case SQL_NUMERIC:
    case SQL_DECIMAL:
    case SQL_BIGINT:
      return Storage::kText;
    case SQL_BINARY:
    case SQL_VARBINARY:
    case SQL_LONGVARBINARY:
      return Storage::kBytes;
    default:
      return Storage::kNone;
  }
}

// The C type a fixed-size value is fetched as.
SQLSMALLINT CTypeFor(Storage storage) {
  switch (storage) {
    case Storage::kBool:
      return SQL_C_BIT;
    case Storage::kByte:
      return SQL_C_UTINYINT;
    case Storage::kShort:
      // Wider than needed: the mdbtools driver converts small integers only to SQL_C_SLONG.
    case Storage::kInt:
      return SQL_C_SLONG;
    case Storage::kFloat:
      return SQL_C_FLOAT;
    case Storage::kDouble:
      return SQL_C_DOUBLE;
    case Storage::kDateTime:
      return SQL_C_TYPE_TIMESTAMP;
    case Storage::kText:
      return SQL_C_CHAR;
    case Storage::kBytes:
      return SQL_C_BINARY;
    case Storage::kNone:
      break;
  }
  // Only kNone gets here, and AppendCell returns before calling this for kNone.
  return SQL_C_DEFAULT;
}

// memcpy is used because the char buffer gives no alignment for T, and it reads sizeof(T) bytes,
// so the source must hold at least that many.
template <typename T>
T Load(const char* bytes) {
  T value;
  std::memcpy(&value, bytes, sizeof value);
  return value;
}

// A fixed-size value as the driver gave it, in its travelling form.
void AppendFixed(Storage storage, const char* value, SQLLEN length, std::string& out) {
  switch (storage) {
    case Storage::kBool:
      return wire::AppendBool(Load<unsigned char>(value) != 0, out);
    case Storage::kByte:
      return wire::AppendByte(Load<std::uint8_t>(value), out);
    case Storage::kShort:
      // kShort was fetched as SQL_C_SLONG (see CTypeFor), so four bytes are read and then narrowed
      // to 16 bits.
      return wire::AppendShort(static_cast<std::int16_t>(Load<SQLINTEGER>(value)), out);
    case Storage::kInt:
      return wire::AppendInt(Load<SQLINTEGER>(value), out);
    case Storage::kFloat:
      return wire::AppendFloat(Load<SQLREAL>(value), out);
    case Storage::kDouble:
      // Some drivers hand over their own narrower form (the mdbtools driver gives a
      // Single as 4 bytes when asked for a double); the length tells which.
      if (length == sizeof(SQLREAL)) return wire::AppendDouble(Load<SQLREAL>(value), out);
      return wire::AppendDouble(Load<SQLDOUBLE>(value), out);
    case Storage::kDateTime: {
      // The struct's fraction field is not passed on, so values travel to the whole second.
      const auto ts = Load<SQL_TIMESTAMP_STRUCT>(value);
      return wire::AppendDateTime({ts.year, ts.month, ts.day, ts.hour, ts.minute, ts.second}, out);
    }
    // These kinds write nothing here, because AppendCell reads text and bytes itself.
    case Storage::kText:
    case Storage::kBytes:
    case Storage::kNone:
      break;
  }
}

}  // namespace

std::unique_ptr<OdbcRecordset> OdbcRecordset::Open(OdbcHandle prepared_statement, Text& error) {
  auto recordset = std::unique_ptr<OdbcRecordset>(new OdbcRecordset(std::move(prepared_statement)));
  // Set before the first execute so that every SQLFetch writes the row's status into row_status_
  // for FetchRecord. The result is not checked, so if the driver refuses, row_status_ stays
  // SQL_ROW_SUCCESS and no row is skipped.
  SQLSetStmtAttr(recordset->statement_.get(), SQL_ATTR_ROW_STATUS_PTR, &recordset->row_status_, 0);
  if (!recordset->Execute(error) || !recordset->ReadColumns(error)) return nullptr;
  return recordset;
}

bool OdbcRecordset::Failed(Text& error) {
  // Always false, so callers can write `return Failed(error)` or `ok || Failed(error)`.
  error = ReadDiagnostics(SQL_HANDLE_STMT, statement_.get());
  return false;
}

bool OdbcRecordset::Execute(Text& error) {
  return SQL_SUCCEEDED(SQLExecute(statement_.get())) || Failed(error);
}

bool OdbcRecordset::Rewind(Text& error) {
  // SQL_CLOSE closes the cursor but keeps the prepared statement, so it can run again, and
  // columns_ is kept as first read.
  SQLFreeStmt(statement_.get(), SQL_CLOSE);
  return Execute(error);
}

bool OdbcRecordset::ReadColumns(Text& error) {
  SQLSMALLINT count = 0;
  if (!SQL_SUCCEEDED(SQLNumResultCols(statement_.get(), &count))) return Failed(error);
  // ODBC numbers columns from 1.
  for (SQLSMALLINT number = 1; number <= count; ++number) {
    SQLCHAR name[512] = {};
    SQLSMALLINT name_length = 0;
    SQLSMALLINT sql_type = 0;
    SQLULEN size = 0;
    SQLSMALLINT digits = 0;
    SQLSMALLINT nullable = 0;
    if (!SQL_SUCCEEDED(SQLDescribeCol(statement_.get(), number, name, sizeof name, &name_length,
                                      &sql_type, &size, &digits, &nullable))) {
      return Failed(error);
    }
    // name_length is the full name's length even when the driver cut the name short, so it is
    // clamped, e.g. a 600-byte name keeps 511 bytes.
    const std::size_t length = std::min<std::size_t>(name_length, sizeof name - 1);
    columns_.push_back({wire::FromDriverText({reinterpret_cast<const char*>(name), length}),
                        StorageFor(sql_type)});
  }
  return true;
}

OdbcRecordset::Fetched OdbcRecordset::FetchRecord(Text& error) {
  for (;;) {
    const SQLRETURN rc = SQLFetch(statement_.get());
    if (rc == SQL_NO_DATA) return Fetched::kEnd;
    if (!SQL_SUCCEEDED(rc)) {
      Failed(error);
      return Fetched::kError;
    }
    if (row_status_ != SQL_ROW_DELETED) return Fetched::kRecord;
  }
}

std::uint32_t OdbcRecordset::AppendRecords(std::uint32_t max_rows, std::size_t max_bytes,
                                           const std::function<bool()>& go_on, RecordBuffer& out,
                                           bool& ended, Text& error) {
  ended = false;
  const std::size_t start = out.size();
  std::uint32_t rows = 0;
  // Both limits are checked only before a record starts, so the last record may carry the bytes
  // past max_bytes.
  while (rows < max_rows && out.size() - start < max_bytes) {
    const std::size_t record_start = out.size();
    const Fetched fetched = FetchRecord(error);
    bool whole = fetched == Fetched::kRecord;
    for (std::size_t i = 0; whole && i < columns_.size(); ++i) {
      const std::size_t record_bytes = out.size() - record_start;
      // The smaller of the per-cell limit and what is left of the per-record limit. Once a record
      // has used its whole share, room is 0 and any later non-empty text or binary cell goes as
      // oversize.
      const std::size_t room = std::min<std::size_t>(
          wire::protocol::kMaxCellBytes, record_bytes < wire::protocol::kMaxRecordBytes
                                             ? wire::protocol::kMaxRecordBytes - record_bytes
                                             : 0);
      whole = AppendCell(static_cast<SQLUSMALLINT>(i + 1), columns_[i].storage, room, out, error);
    }
    // Also reached at the end of the records and on a fetch error, with nothing written for this
    // record.
    if (!whole) {
      // A record the driver could not read whole is not handed on.
      out.CutTo(record_start);
      ended = true;
      return rows;
    }
    ++rows;
    if (!go_on()) break;
  }
  return rows;
}

bool OdbcRecordset::AppendCell(SQLUSMALLINT number, Storage storage, std::size_t room,
                               RecordBuffer& out, Text& error) {
  if (storage == Storage::kNone) {
    // Not fetched: such a column always reads as empty text.
    out.AppendU32(wire::protocol::kNullCell);
    return true;
  }
  SQLHSTMT statement = statement_.get();
  const SQLSMALLINT c_type = CTypeFor(storage);
  if (storage != Storage::kText && storage != Storage::kBytes) {
    // Sized for the largest fixed type, the timestamp struct, and zero-filled so bytes the driver
    // leaves unwritten are defined.
    char value[sizeof(SQL_TIMESTAMP_STRUCT)] = {};
    SQLLEN indicator = 0;
    if (!SQL_SUCCEEDED(SQLGetData(statement, number, c_type, value, sizeof value, &indicator))) {
      return Failed(error);
    }
    if (indicator == SQL_NULL_DATA) {
      out.AppendU32(wire::protocol::kNullCell);
    } else {
      std::string fixed;
      // The indicator is the byte length, which AppendFixed uses to tell a 4-byte double from an
      // 8-byte one.
      AppendFixed(storage, value, indicator, fixed);
      out.AppendU32(static_cast<std::uint32_t>(fixed.size()));
      out.Append(fixed);
    }
    return true;
  }
  // Long values arrive in pieces; a text piece ends with a terminator that is
  // not data. Most values are one piece, which the driver writes in place,
  // right after the room for its length. One larger than `room` travels as too
  // large, and is not read further: a column the program never reads must cost
  // nothing and fail nothing.
  constexpr std::size_t kPieceBytes = 4096;
  // For SQL_C_CHAR each piece keeps one byte for the terminator, so a text piece holds at most
  // 4095 data bytes and a binary piece 4096.
  const std::size_t piece_room = c_type == SQL_C_CHAR ? kPieceBytes - 1 : kPieceBytes;
  std::string pieces;  // a value that came in more than one
  for (;;) {
    // Reserves a 4-byte length slot plus a whole piece without committing it, so each turn reuses
    // the same spot. The pointer is taken again each turn because Room may move the buffer.
    char* const piece = out.Room(4 + kPieceBytes) + 4;
    SQLLEN indicator = 0;
    const SQLRETURN rc = SQLGetData(statement, number, c_type, piece, kPieceBytes, &indicator);
    // After earlier pieces this means the value ended on a piece boundary, and on the first call
    // it gives an empty value.
    if (rc == SQL_NO_DATA) break;
    if (!SQL_SUCCEEDED(rc)) return Failed(error);
    if (indicator == SQL_NULL_DATA) {
      out.AppendU32(wire::protocol::kNullCell);
      return true;
    }
    // On each call the indicator is the length still unread. For a 10000-byte text it reads 10000,
    // 5905 and then 1810, giving pieces of 4095, 4095 and 1810, and only the last is whole.
    const bool whole =
        indicator != SQL_NO_TOTAL && static_cast<std::size_t>(indicator) <= piece_room;
    const bool known_too_large =
        indicator != SQL_NO_TOTAL && static_cast<std::size_t>(indicator) > room - pieces.size();
    const std::size_t length = whole ? static_cast<std::size_t>(indicator) : piece_room;
    // The second test catches values whose total the driver never reported (SQL_NO_TOTAL) once the
    // gathered pieces outgrow room.
    if (known_too_large || pieces.size() + length > room) {
      out.AppendU32(wire::protocol::kOversizeCell);
      return true;
    }
    const bool last = rc == SQL_SUCCESS || whole;
    // One piece already sits in place after its length slot, so filling the slot and committing
    // needs no copy.
    if (last && pieces.empty()) {
      wire::protocol::PutU32(piece - 4, static_cast<std::uint32_t>(length));
      out.Commit(4 + length);
      return true;
    }
    pieces.append(piece, length);
    if (last) break;
  }
  // A value that came in several pieces is copied once, after its length.
  out.AppendU32(static_cast<std::uint32_t>(pieces.size()));
  out.Append(pieces);
  return true;
}

}  // namespace codedb::host
