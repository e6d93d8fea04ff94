#include "codedb/host/dialect.h"

#include <cstddef>

namespace codedb::host {
namespace {

bool IsWordByte(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
  }
  return true;
}

// The end of the quoted literal that starts at `open` (one past its closing
// quote), or npos when it is not closed. A doubled quote inside is part of it.
std::size_t LiteralEnd(std::string_view statement, std::size_t open) {
  for (std::size_t i = open + 1; i < statement.size(); i += text::CharLengthAt(statement, i)) {
    if (statement[i] != '\'') continue;
    if (i + 1 < statement.size() && statement[i + 1] == '\'') {
      ++i;  // the second quote of a pair
      continue;
    }
    return i + 1;
  }
  return std::string_view::npos;
}

// A LIKE pattern (the text between its quotes) in the driver's terms.
Text MdbToolsPattern(std::string_view pattern) {
  Text out;
  out.reserve(pattern.size() + 4);
  for (std::size_t i = 0; i < pattern.size();) {
    const std::size_t length = text::CharLengthAt(pattern, i);
    const char c = pattern[i];
    if (length == 1 && c == '\'') {
      out += '_';  // the first of a doubled quote; the second is skipped
      i += 2;
      continue;
    }
    out.append(pattern.substr(i, length));
    i += length;
    const bool ends_underscores =
        length == 1 && c == '_' && (i == pattern.size() || pattern[i] != '_');
    if (ends_underscores && (i == pattern.size() || pattern[i] != '%')) out += '%';
  }
  return out;
}

Text AdaptToMdbTools(std::string_view statement) {
  Text out;
  out.reserve(statement.size() + 8);
  std::size_t i = 0;
  while (i < statement.size()) {
    const char c = statement[i];
    if (c == '\'') {
      // A literal not after `like` passes unchanged.
      const std::size_t end = LiteralEnd(statement, i);
      const std::size_t stop = end == std::string_view::npos ? statement.size() : end;
      out.append(statement.substr(i, stop - i));
      i = stop;
      continue;
    }
    if (!IsWordByte(c)) {
      const std::size_t length = text::CharLengthAt(statement, i);
      out.append(statement.substr(i, length));
      i += length;
      continue;
    }
    std::size_t word_end = i;
    while (word_end < statement.size() && IsWordByte(statement[word_end])) ++word_end;
    const std::string_view word = statement.substr(i, word_end - i);
    std::size_t open = word_end;
    while (open < statement.size() && IsSpace(statement[open])) ++open;
    const std::size_t end = open < statement.size() && statement[open] == '\''
                                ? LiteralEnd(statement, open)
                                : std::string_view::npos;
    if (!EqualsIgnoringAsciiCase(word, "like") || end == std::string_view::npos) {
      out.append(word);
      i = word_end;
      continue;
    }
    const std::string_view pattern = statement.substr(open + 1, end - open - 2);
    out += text::HasCasedLetter(pattern) ? "ilike" : word;
    out.append(statement.substr(word_end, open - word_end));
    out += '\'';
    out += MdbToolsPattern(pattern);
    out += '\'';
    i = end;
  }
  return out;
}

// The words of a statement outside its quoted literals, in order.
std::vector<std::string_view> WordsOutsideLiterals(std::string_view statement) {
  std::vector<std::string_view> words;
  std::size_t i = 0;
  while (i < statement.size()) {
    const char c = statement[i];
    if (c == '\'') {
      const std::size_t end = LiteralEnd(statement, i);
      if (end == std::string_view::npos) break;
      i = end;
    } else if (c == '*') {
      words.push_back(statement.substr(i, 1));
      ++i;
    } else if (IsWordByte(c)) {
      std::size_t end = i;
      while (end < statement.size() && IsWordByte(statement[end])) ++end;
      words.push_back(statement.substr(i, end - i));
      i = end;
    } else {
      i += text::CharLengthAt(statement, i);
    }
  }
  return words;
}

}  // namespace

Dialect DialectOf(std::string_view dbms_name) {
  return dbms_name == "MDBTOOLS" ? Dialect::kMdbTools : Dialect::kAccess;
}

Text AdaptStatement(const Text& statement, Dialect dialect) {
  return dialect == Dialect::kMdbTools ? AdaptToMdbTools(statement) : statement;
}

Text LikeColumnMissing(std::string_view statement, const std::vector<Text>& result_columns) {
  const std::vector<std::string_view> words = WordsOutsideLiterals(statement);
  if (words.size() < 3 || !EqualsIgnoringAsciiCase(words[0], "select") || words[1] != "*" ||
      !EqualsIgnoringAsciiCase(words[2], "from")) {
    return {};
  }
  for (std::size_t i = 1; i < words.size(); ++i) {
    if (!EqualsIgnoringAsciiCase(words[i], "like")) continue;
    const std::string_view compared = words[i - 1];
    bool found = false;
    for (const Text& column : result_columns)
      found = found || EqualsIgnoringAsciiCase(compared, column);
    if (!found) return Text(compared);
  }
  return {};
}

}  // namespace codedb::host
