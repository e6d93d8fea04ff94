#pragma once
// RFC 4180 CSV: quoted fields with doubled quotes, embedded commas and line
// breaks, CRLF or LF line ends. The text is UTF-8 without a byte order mark, as
// CsvTextAsUtf8 (csv_encoding.h) makes it.
#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace mdbwrite {

struct CsvField {
  std::string text;
  bool quoted = false;     // distinguishes "" (empty text) from an empty field (NULL)
  std::size_t line = 0;    // where the field starts, from 1
  std::size_t offset = 0;  // the byte of the text it starts at, its opening quote if quoted
};

struct CsvRecord {
  std::size_t line = 0;
  std::vector<CsvField> fields;
};

// A fault in the CSV, at a line and, where it is known, a column (in
// characters), both from 1; column 0 when unknown.
class CsvError : public std::runtime_error {
 public:
  CsvError(std::size_t line, const std::string& message) : CsvError(line, 0, message) {}
  CsvError(std::size_t line, std::size_t column, const std::string& message)
      : std::runtime_error(message), line_(line), column_(column) {}
  std::size_t line() const { return line_; }
  std::size_t column() const { return column_; }

 private:
  std::size_t line_;
  std::size_t column_;
};

// Parses the whole text; throws CsvError at the first fault.
std::vector<CsvRecord> ParseCsv(std::string_view text);

// Where a character of a field's value stands in the text it was parsed from.
struct CsvPlace {
  std::size_t line;    // from 1
  std::size_t column;  // in characters, from 1
};

// The place of the value's character at index (counted in characters) of a
// field that ParseCsv read from text; the place just after the value when
// index is past its end.
CsvPlace PlaceInField(std::string_view text, const CsvField& field, std::size_t index);

}  // namespace mdbwrite
