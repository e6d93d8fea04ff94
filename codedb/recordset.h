#pragma once
// A statement's whole result, read once into memory, with a current position.
#include <sql.h>

#include <atomic>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "lookup/field_value.h"

namespace codedb {

class Recordset {
 public:
  // Reads every row of an executed statement, passing over the rows that
  // `row_status` (the statement's row status array of one) marks deleted.
  // Null on a driver error, or when `abort` turns true on the way.
  static std::unique_ptr<Recordset> ReadAll(SQLHSTMT statement, const SQLUSMALLINT& row_status,
                                            const std::atomic<bool>& abort);

  bool AtEnd() const { return position_ >= record_count_; }
  void MoveFirst() { position_ = 0; }
  void MoveNext() {
    if (!AtEnd()) ++position_;
  }
  // The current record's value of the first column of that name (exact bytes);
  // empty text when there is no such column.
  lookup::FieldValue Read(const lookup::Text& column_name) const;

  // How a column's values are fetched and stored; follows its SQL type.
  enum class Storage { Bool, Byte, Short, Int, Float, Double, DateTime, Text, Bytes, None };

 private:
  struct Column {
    lookup::Text name;
    Storage storage = Storage::None;
  };

  bool ReadColumns(SQLHSTMT statement);
  bool ReadRow(SQLHSTMT statement);
  bool ReadCell(SQLHSTMT statement, SQLUSMALLINT number, Storage storage);
  lookup::FieldValue Decode(std::size_t cell, Storage storage) const;

  std::vector<Column> columns_;
  std::string data_;                  // every cell's bytes, back to back
  std::vector<std::size_t> cell_end_; // cell i spans [cell_end_[i-1], cell_end_[i])
  std::vector<bool> cell_null_;
  std::size_t record_count_ = 0;
  std::size_t position_ = 0;
};

}  // namespace codedb
