#include "codedb/recordset.h"

#include <sqlext.h>

#include <algorithm>
#include <cstring>

#include "codedb/diagnostics.h"
#include "codedb/driver_text.h"

namespace codedb {
namespace {

using Storage = Recordset::Storage;

Storage StorageFor(SQLSMALLINT sql_type) {
  switch (sql_type) {
    case SQL_BIT:
      return Storage::Bool;
    case SQL_TINYINT:
      return Storage::Byte;
    case SQL_SMALLINT:
      return Storage::Short;
    case SQL_INTEGER:
      return Storage::Int;
    case SQL_REAL:
      return Storage::Float;
    case SQL_FLOAT:
    case SQL_DOUBLE:
      return Storage::Double;
    case SQL_DATE:
    case SQL_TIME:
    case SQL_TIMESTAMP:
    case SQL_TYPE_DATE:
    case SQL_TYPE_TIME:
    case SQL_TYPE_TIMESTAMP:
      return Storage::DateTime;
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
      return Storage::Text;
    case SQL_BINARY:
    case SQL_VARBINARY:
    case SQL_LONGVARBINARY:
      return Storage::Bytes;
    default:
      return Storage::None;
  }
}

// The C type a value is fetched as, and its size for the fixed-size kinds.
struct Fetch {
  SQLSMALLINT c_type;
  std::size_t size;
};

Fetch FetchFor(Storage storage) {
  switch (storage) {
    case Storage::Bool:
      return {SQL_C_BIT, sizeof(unsigned char)};
    case Storage::Byte:
      return {SQL_C_UTINYINT, sizeof(std::uint8_t)};
    case Storage::Short:
      // Wider than needed: the mdbtools driver converts small integers only to SQL_C_SLONG.
      return {SQL_C_SLONG, sizeof(SQLINTEGER)};
    case Storage::Int:
      return {SQL_C_SLONG, sizeof(SQLINTEGER)};
    case Storage::Float:
      return {SQL_C_FLOAT, sizeof(SQLREAL)};
    case Storage::Double:
      return {SQL_C_DOUBLE, sizeof(SQLDOUBLE)};
    case Storage::DateTime:
      return {SQL_C_TYPE_TIMESTAMP, sizeof(SQL_TIMESTAMP_STRUCT)};
    case Storage::Text:
      return {SQL_C_CHAR, 0};
    case Storage::Bytes:
      return {SQL_C_BINARY, 0};
    case Storage::None:
      break;
  }
  return {SQL_C_DEFAULT, 0};
}

template <typename T>
T Load(const char* bytes) {
  T value;
  std::memcpy(&value, bytes, sizeof value);
  return value;
}

// Date-times outside 1 January 100 .. 31 December 9999 are held at those bounds.
codedb::DateTime ClampedDateTime(const SQL_TIMESTAMP_STRUCT& ts) {
  if (ts.year < 100) return {100, 1, 1, 0, 0, 0};
  if (ts.year > 9999) return {9999, 12, 31, 23, 59, 59};
  return {ts.year, ts.month, ts.day, ts.hour, ts.minute, ts.second};
}

FieldValue ZeroOf(Storage storage) {
  switch (storage) {
    case Storage::Bool:
      return false;
    case Storage::Byte:
      return std::uint8_t{0};
    case Storage::Short:
      return std::int16_t{0};
    case Storage::Int:
      return std::int32_t{0};
    case Storage::Float:
      return 0.0f;
    case Storage::Double:
      return 0.0;
    case Storage::DateTime:
      return codedb::DateTime{};
    case Storage::Bytes:
      return codedb::Bytes{};
    case Storage::Text:
    case Storage::None:
      break;
  }
  return text::Text{};
}

}  // namespace

std::unique_ptr<Recordset> Recordset::Open(OdbcHandle prepared_statement, text::Text& last_error) {
  auto recordset =
      std::unique_ptr<Recordset>(new Recordset(std::move(prepared_statement), last_error));
  SQLSetStmtAttr(recordset->statement_.get(), SQL_ATTR_ROW_STATUS_PTR, &recordset->row_status_, 0);
  if (!recordset->Execute() || !recordset->ReadColumns()) return nullptr;
  // An error before the first record fails the open; an empty result does not.
  const Fetched first = recordset->FetchRecord();
  if (first == Fetched::Error) return nullptr;
  recordset->at_end_ = first == Fetched::End;
  return recordset;
}

bool Recordset::Failed() {
  last_error_ = ReadDiagnostics(SQL_HANDLE_STMT, statement_.get());
  return false;
}

bool Recordset::Execute() { return SQL_SUCCEEDED(SQLExecute(statement_.get())) || Failed(); }

void Recordset::MoveFirst() {
  if (at_end_ || on_first_) return;
  SQLFreeStmt(statement_.get(), SQL_CLOSE);
  on_first_ = true;
  at_end_ = !Execute() || FetchRecord() != Fetched::Record;
}

void Recordset::MoveNext() {
  if (at_end_) return;
  on_first_ = false;
  at_end_ = FetchRecord() != Fetched::Record;
}

Recordset::Fetched Recordset::FetchRecord() {
  for (;;) {
    const SQLRETURN rc = SQLFetch(statement_.get());
    if (rc == SQL_NO_DATA) return Fetched::End;
    if (!SQL_SUCCEEDED(rc)) {
      Failed();
      return Fetched::Error;
    }
    if (row_status_ != SQL_ROW_DELETED) break;
  }
  data_.clear();
  cell_end_.clear();
  cell_null_.clear();
  return Fetched::Record;
}

bool Recordset::ReadColumns() {
  SQLSMALLINT count = 0;
  if (!SQL_SUCCEEDED(SQLNumResultCols(statement_.get(), &count))) return Failed();
  for (SQLSMALLINT number = 1; number <= count; ++number) {
    SQLCHAR name[512] = {};
    SQLSMALLINT name_length = 0;
    SQLSMALLINT sql_type = 0;
    SQLULEN size = 0;
    SQLSMALLINT digits = 0;
    SQLSMALLINT nullable = 0;
    if (!SQL_SUCCEEDED(SQLDescribeCol(statement_.get(), number, name, sizeof name, &name_length,
                                      &sql_type, &size, &digits, &nullable))) {
      return Failed();
    }
    const std::size_t length = std::min<std::size_t>(name_length, sizeof name - 1);
    columns_.push_back(
        {FromDriverText({reinterpret_cast<const char*>(name), length}), StorageFor(sql_type)});
  }
  return true;
}

bool Recordset::ReadCellsThrough(std::size_t column) {
  while (cell_end_.size() <= column) {
    const std::size_t next = cell_end_.size();
    if (!ReadCell(static_cast<SQLUSMALLINT>(next + 1), columns_[next].storage)) return false;
  }
  return true;
}

bool Recordset::ReadCell(SQLUSMALLINT number, Storage storage) {
  SQLHSTMT statement = statement_.get();
  const Fetch fetch = FetchFor(storage);
  bool is_null = false;
  if (storage == Storage::None) {
    // Not fetched: such a column always reads as empty text.
  } else if (fetch.size > 0) {
    char value[sizeof(SQL_TIMESTAMP_STRUCT)] = {};
    SQLLEN indicator = 0;
    if (!SQL_SUCCEEDED(
            SQLGetData(statement, number, fetch.c_type, value, sizeof value, &indicator))) {
      return Failed();
    }
    is_null = indicator == SQL_NULL_DATA;
    // Some drivers hand over their own narrower form (the mdbtools driver gives a
    // Single as 4 bytes when asked for a double); the length tells which.
    const bool narrower = indicator > 0 && static_cast<std::size_t>(indicator) < fetch.size;
    if (!is_null) data_.append(value, narrower ? static_cast<std::size_t>(indicator) : fetch.size);
  } else {
    // Long values arrive in pieces; a text piece ends with a terminator that is not data.
    char piece[4096];
    const std::size_t room = fetch.c_type == SQL_C_CHAR ? sizeof piece - 1 : sizeof piece;
    for (;;) {
      SQLLEN indicator = 0;
      const SQLRETURN rc =
          SQLGetData(statement, number, fetch.c_type, piece, sizeof piece, &indicator);
      if (rc == SQL_NO_DATA) break;
      if (!SQL_SUCCEEDED(rc)) return Failed();
      if (indicator == SQL_NULL_DATA) {
        is_null = true;
        break;
      }
      const bool whole = indicator != SQL_NO_TOTAL && static_cast<std::size_t>(indicator) <= room;
      data_.append(piece, whole ? static_cast<std::size_t>(indicator) : room);
      if (rc == SQL_SUCCESS || whole) break;
    }
  }
  cell_end_.push_back(data_.size());
  cell_null_.push_back(is_null);
  return true;
}

FieldValue Recordset::Read(const text::Text& column_name) {
  if (AtEnd()) return text::Text{};
  for (std::size_t i = 0; i < columns_.size(); ++i) {
    if (columns_[i].name != column_name) continue;
    if (ReadCellsThrough(i)) return Decode(i);
    at_end_ = true;
    return text::Text{};
  }
  return text::Text{};
}

FieldValue Recordset::Decode(std::size_t column) const {
  const Storage storage = columns_[column].storage;
  if (cell_null_[column]) return ZeroOf(storage);
  const std::size_t begin = column == 0 ? 0 : cell_end_[column - 1];
  const char* bytes = data_.data() + begin;
  const std::size_t length = cell_end_[column] - begin;
  switch (storage) {
    case Storage::Bool:
      return Load<unsigned char>(bytes) != 0;
    case Storage::Byte:
      return Load<std::uint8_t>(bytes);
    case Storage::Short:
      return static_cast<std::int16_t>(Load<SQLINTEGER>(bytes));
    case Storage::Int:
      return std::int32_t{Load<SQLINTEGER>(bytes)};
    case Storage::Float:
      return Load<SQLREAL>(bytes);
    case Storage::Double:
      if (length == sizeof(SQLREAL)) return static_cast<double>(Load<SQLREAL>(bytes));
      return Load<SQLDOUBLE>(bytes);
    case Storage::DateTime:
      return ClampedDateTime(Load<SQL_TIMESTAMP_STRUCT>(bytes));
    case Storage::Text:
      return FromDriverText({bytes, length});
    case Storage::Bytes:
      return codedb::Bytes(bytes, bytes + length);
    case Storage::None:
      break;
  }
  return text::Text{};
}

}  // namespace codedb
