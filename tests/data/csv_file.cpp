#include "tests/data/csv_file.h"

#include <stdexcept>

namespace zelvaro::test {

namespace {

[[noreturn]] void Fail(const std::string& what, int line) {
  throw std::runtime_error("CSV line " + std::to_string(line) + ": " + what);
}

}  // namespace

std::vector<CsvRecord> ParseCsv(std::string_view text) {
  std::vector<CsvRecord> records;
  size_t i = 0;
  int line = 1;
  const size_t n = text.size();
  while (i < n) {
    CsvRecord record;
    for (;;) {
      std::string field;
      if (i < n && text[i] == '"') {
        const int start_line = line;
        ++i;
        for (;;) {
          if (i >= n) Fail("unterminated quoted field", start_line);
          const char c = text[i++];
          if (c == '"') {
            if (i < n && text[i] == '"') {
              field += '"';
              ++i;
            } else {
              break;
            }
          } else {
            if (c == '\n') ++line;
            field += c;
          }
        }
        if (i < n && text[i] != ',' && text[i] != '\n' && text[i] != '\r')
          Fail("text after a closing quote", line);
      } else {
        while (i < n && text[i] != ',' && text[i] != '\n' && text[i] != '\r') {
          if (text[i] == '"') Fail("quote inside an unquoted field", line);
          field += text[i++];
        }
      }
      record.push_back(std::move(field));
      if (i < n && text[i] == ',') {
        ++i;
        continue;
      }
      break;
    }
    // End of record: LF, CRLF or end of text. A lone CR is not a line end.
    if (i < n && text[i] == '\r') {
      if (i + 1 >= n || text[i + 1] != '\n') Fail("CR without LF", line);
      ++i;
    }
    if (i < n) {
      ++i;  // the LF
      ++line;
    }
    records.push_back(std::move(record));
  }
  return records;
}

}  // namespace zelvaro::test
