#pragma once
// RFC 4180 CSV: quoted fields with doubled quotes, embedded commas and line
// breaks, CRLF or LF line ends. Input must be UTF-8 (a leading BOM is skipped).
#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace mdbwrite {

struct CsvField {
  std::string text;
  bool quoted = false;   // distinguishes "" (empty text) from an empty field (NULL)
  std::size_t line = 0;  // where the field starts, from 1
};

struct CsvRecord {
  std::size_t line = 0;
  std::vector<CsvField> fields;
};

class CsvError : public std::runtime_error {
 public:
  CsvError(std::size_t line, const std::string& message)
      : std::runtime_error(message), line_(line) {}
  std::size_t line() const { return line_; }

 private:
  std::size_t line_;
};

// Parses the whole text; throws CsvError at the first fault.
std::vector<CsvRecord> ParseCsv(std::string_view text);

}  // namespace mdbwrite
