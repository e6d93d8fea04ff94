#pragma once
// A small RFC 4180 reader, enough to read the sample code table in tests.
#include <string>
#include <string_view>
#include <vector>

namespace zelvaro::test {

using CsvRecord = std::vector<std::string>;

// Splits text into records of fields. Records end with LF or CRLF; the last
// line break is optional. Throws std::runtime_error on malformed quoting.
std::vector<CsvRecord> ParseCsv(std::string_view text);

}  // namespace zelvaro::test
