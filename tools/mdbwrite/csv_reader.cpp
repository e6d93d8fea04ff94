#include "tools/mdbwrite/csv_reader.h"

namespace mdbwrite {
namespace {

// Reads records off the text front to back, counting lines as it goes.
class CsvScanner {
 public:
  explicit CsvScanner(std::string_view text) : text_(text) {}

  bool AtEnd() const { return i_ >= text_.size(); }

  CsvRecord NextRecord() {
    CsvRecord record;
    record.line = line_;
    while (true) {
      record.fields.push_back(NextField());
      if (!AtEnd() && text_[i_] == ',') {
        ++i_;
        continue;
      }
      if (!AtEnd()) SkipLineEnd();
      return record;
    }
  }

 private:
  CsvField NextField() {
    CsvField field;
    field.line = line_;
    if (!AtEnd() && text_[i_] == '"') {
      ReadQuoted(field);
    } else {
      ReadUnquoted(field);
    }
    return field;
  }

  // A quoted field: "" stands for one quote; commas and line breaks are text.
  void ReadQuoted(CsvField& field) {
    field.quoted = true;
    ++i_;
    while (true) {
      if (AtEnd()) throw CsvError(field.line, "unbalanced quotes: a quoted field is not closed");
      const char c = text_[i_];
      if (c == '"') {
        if (i_ + 1 < text_.size() && text_[i_ + 1] == '"') {
          field.text.push_back('"');
          i_ += 2;
          continue;
        }
        ++i_;
        break;
      }
      if (c == '\n') ++line_;
      field.text.push_back(c);
      ++i_;
    }
    if (!AtEnd() && text_[i_] != ',' && !AtLineEnd()) {
      throw CsvError(line_, "unbalanced quotes: text after a closing quote");
    }
  }

  void ReadUnquoted(CsvField& field) {
    const std::size_t start = i_;
    while (!AtEnd() && text_[i_] != ',' && !AtLineEnd()) {
      if (text_[i_] == '"')
        throw CsvError(line_, "unbalanced quotes: a quote inside an unquoted field");
      ++i_;
    }
    field.text.assign(text_.substr(start, i_ - start));
  }

  // LF or CRLF; a lone CR is text.
  bool AtLineEnd() const {
    return text_[i_] == '\n' ||
           (text_[i_] == '\r' && i_ + 1 < text_.size() && text_[i_ + 1] == '\n');
  }

  void SkipLineEnd() {
    i_ += text_[i_] == '\r' ? 2 : 1;
    ++line_;
  }

  std::string_view text_;
  std::size_t i_ = 0;     // the next byte to read
  std::size_t line_ = 1;  // the line of text_[i_], from 1
};

}  // namespace

std::vector<CsvRecord> ParseCsv(std::string_view text) {
  std::vector<CsvRecord> records;
  for (CsvScanner scanner(text); !scanner.AtEnd();) records.push_back(scanner.NextRecord());
  return records;
}

}  // namespace mdbwrite
