#include "tools/mdbwrite/csv_reader.h"

#include <algorithm>

#include "tools/jet4/text_codec.h"

namespace mdbwrite {

std::vector<CsvRecord> ParseCsv(std::string_view text) {
  static constexpr std::string_view kBom = "\xEF\xBB\xBF";
  if (text.substr(0, kBom.size()) == kBom) text.remove_prefix(kBom.size());
  std::u16string scratch;
  if (auto bad = jet4::Utf8ToUtf16(text, scratch)) {
    const auto line =
        1 + std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(*bad), '\n');
    throw CsvError(static_cast<std::size_t>(line), "invalid UTF-8");
  }

  std::vector<CsvRecord> records;
  std::size_t line = 1;
  std::size_t i = 0;
  const std::size_t n = text.size();
  auto at_line_end = [&](std::size_t k) {
    return text[k] == '\n' || (text[k] == '\r' && k + 1 < n && text[k + 1] == '\n');
  };
  auto skip_line_end = [&]() {
    i += text[i] == '\r' ? 2 : 1;
    ++line;
  };

  while (i < n) {
    CsvRecord record;
    record.line = line;
    while (true) {
      CsvField field;
      field.line = line;
      if (i < n && text[i] == '"') {
        field.quoted = true;
        ++i;
        while (true) {
          if (i >= n) throw CsvError(field.line, "unbalanced quotes: a quoted field is not closed");
          const char c = text[i];
          if (c == '"') {
            if (i + 1 < n && text[i + 1] == '"') {
              field.text.push_back('"');
              i += 2;
              continue;
            }
            ++i;
            break;
          }
          if (c == '\n') ++line;
          field.text.push_back(c);
          ++i;
        }
        if (i < n && text[i] != ',' && !at_line_end(i)) {
          throw CsvError(line, "unbalanced quotes: text after a closing quote");
        }
      } else {
        const std::size_t start = i;
        while (i < n && text[i] != ',' && !at_line_end(i)) {
          if (text[i] == '"')
            throw CsvError(line, "unbalanced quotes: a quote inside an unquoted field");
          ++i;
        }
        field.text.assign(text.substr(start, i - start));
      }
      record.fields.push_back(std::move(field));
      if (i < n && text[i] == ',') {
        ++i;
        continue;
      }
      if (i < n) skip_line_end();
      break;
    }
    records.push_back(std::move(record));
  }
  return records;
}

}  // namespace mdbwrite
