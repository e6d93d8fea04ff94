#pragma once
// Writes a new Access database file: Jet 4 (Access 2000 format) or Jet 3 (Access 97).
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

namespace jet4 {

enum class ColumnType {
  Text,  // size: 1..255 characters
  Memo,  // long text
  Byte,
  Integer,      // 16 bit
  LongInteger,  // 32 bit
  Single,
  Double,
  DateTime,
  YesNo,
  Binary,     // size: 1..255 bytes
  OleObject,  // long binary
};

struct Column {
  std::string name;
  ColumnType type = ColumnType::Text;
  int size = 255;  // Text and Binary only
};

struct Null {};

struct DateTime {
  int year = 0;
  int month = 0;
  int day = 0;
  int hour = 0;
  int minute = 0;
  int second = 0;
};

// A cell: NULL, UTF-8 text, a whole number, a real, a truth value, bytes or a date.
using Value = std::variant<Null, std::string, std::int64_t, double, bool, std::vector<std::uint8_t>,
                           DateTime>;
using Row = std::vector<Value>;

struct Table {
  std::string name;
  std::vector<Column> columns;
  std::vector<Row> rows;
};

enum class FileFormat {
  Access2000,  // Jet 4: text in Unicode
  // Jet 3, as Access 97 on a Chinese Windows wrote it: text in code page 936,
  // a Text column's size counted in those bytes (two for a Chinese character).
  // Like such files, it declares the Western code page of the General sort
  // order, so a reader must be told the text's (mdbtools: MDB_JET3_CHARSET=CP936).
  Access97,
};

class WriteError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A WriteError about one cell (or one row, then the column is the row's largest
// value). row is the index into Table::rows, column_index the index into
// Table::columns and column that column's name. what() reads
// "table T, row R, column C: detail" with R counted from 1.
class CellError : public WriteError {
 public:
  CellError(std::string table, std::size_t row, std::size_t column_index, std::string column,
            std::string detail);
  const std::string& table() const { return table_; }
  std::size_t row() const { return row_; }
  std::size_t column_index() const { return column_index_; }
  const std::string& column() const { return column_; }
  const std::string& detail() const { return detail_; }

 private:
  std::string table_;
  std::size_t row_;
  std::size_t column_index_;
  std::string column_;
  std::string detail_;
};

// Writes the tables to a new file at path: to a temporary file beside it, then
// renamed, so a failure leaves no partial file. Throws WriteError with a message
// that names the table, row and column for a value that does not fit.
// The same tables always give the same bytes.
void WriteDatabase(const std::string& path, const std::vector<Table>& tables,
                   FileFormat format = FileFormat::Access2000);

}  // namespace jet4
