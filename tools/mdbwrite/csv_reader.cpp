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
    field.offset = i_;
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

// The byte after the UTF-8 character that starts at text[i].
std::size_t AfterCharacter(std::string_view text, std::size_t i) {
  for (++i; i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80;) ++i;
  return i;
}

}  // namespace

CsvPlace PlaceInField(std::string_view text, const CsvField& field, std::size_t index) {
  std::size_t line_start = field.offset;
  while (line_start > 0 && text[line_start - 1] != '\n') --line_start;
  CsvPlace place{field.line, 1};
  for (std::size_t i = line_start; i < field.offset; i = AfterCharacter(text, i)) ++place.column;
  std::size_t i = field.offset;
  if (field.quoted) ++i, ++place.column;
  // One value character at a time: a doubled quote is one, written as two.
  for (std::size_t seen = 0; seen < index && i < text.size(); ++seen) {
    if (text[i] == '\n') {
      ++place.line;
      place.column = 1;
      ++i;
    } else if (field.quoted && text[i] == '"') {
      place.column += 2;
      i += 2;
    } else {
      ++place.column;
      i = AfterCharacter(text, i);
    }
  }
  return place;
}

std::vector<CsvRecord> ParseCsv(std::string_view text) {
  std::vector<CsvRecord> records;
  for (CsvScanner scanner(text); !scanner.AtEnd();) records.push_back(scanner.NextRecord());
  return records;
}

}  // namespace mdbwrite
