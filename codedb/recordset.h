#pragma once
// A statement's result, fetched from the driver one record at a time as the
// position moves. The current record's cells are kept, so its columns can be
// read in any order and any number of times. Nothing else is held: a large
// result costs no memory here, and every operation on it is short.
#include <sql.h>

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "codedb/field_value.h"
#include "codedb/odbc_handle.h"

namespace codedb {

class Recordset {
 public:
  // Runs a prepared statement and positions on its first record. Null when the
  // driver rejects it or fails before the first record. What the driver says
  // about any failure, now or later, goes to `last_error`, which must outlive
  // the recordset.
  static std::unique_ptr<Recordset> Open(OdbcHandle prepared_statement, text::Text& last_error);

  bool AtEnd() const { return at_end_; }
  // Back on the first record, from any other record (at the end it does
  // nothing). The statement runs again for it, which yields the same records
  // unless another program has changed the file meanwhile.
  void MoveFirst();
  // A driver error on the way ends the recordset there.
  void MoveNext();
  // The current record's value of the first column of that name (exact bytes);
  // empty text when there is no such column. A driver error reading it ends
  // the recordset, and the value is empty text.
  codedb::FieldValue Read(const text::Text& column_name);

  // How a column's values are fetched and stored; follows its SQL type.
  enum class Storage { Bool, Byte, Short, Int, Float, Double, DateTime, Text, Bytes, None };

 private:
  struct Column {
    text::Text name;
    Storage storage = Storage::None;
  };

  Recordset(OdbcHandle statement, text::Text& last_error)
      : statement_(std::move(statement)), last_error_(last_error) {}

  bool Execute();
  bool ReadColumns();
  // Moves the driver to the next record that is not deleted; its cells are
  // read when first asked for.
  enum class Fetched { Record, End, Error };
  Fetched FetchRecord();
  // Reads the current record's cells up to and including `column`, in column
  // order, which every driver allows; the columns after the last one asked
  // for are never fetched.
  bool ReadCellsThrough(std::size_t column);
  bool ReadCell(SQLUSMALLINT number, Storage storage);
  codedb::FieldValue Decode(std::size_t column) const;
  // Keeps what the driver says about the call that just failed; returns false.
  bool Failed();

  OdbcHandle statement_;
  text::Text& last_error_;
  SQLUSMALLINT row_status_ = SQL_ROW_SUCCESS;  // the driver writes it on every fetch
  std::vector<Column> columns_;
  // The cells read of the current record: cell i spans
  // [cell_end_[i-1], cell_end_[i]) of data_.
  std::string data_;
  std::vector<std::size_t> cell_end_;
  std::vector<bool> cell_null_;
  bool at_end_ = true;
  bool on_first_ = true;
};

}  // namespace codedb
