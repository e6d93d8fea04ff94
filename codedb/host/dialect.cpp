#include "codedb/host/dialect.h"

#include <cstddef>

#include "codedb/host/statement_parts.h"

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

// The words of SQL between literals, and each `*`, in order.
std::vector<std::string_view> Words(std::string_view sql) {
  std::vector<std::string_view> words;
  for (std::size_t i = 0; i < sql.size();) {
    if (sql[i] == '*') {
      words.push_back(sql.substr(i, 1));
      ++i;
    } else if (IsWordByte(sql[i])) {
      std::size_t end = i;
      while (end < sql.size() && IsWordByte(sql[end])) ++end;
      words.push_back(sql.substr(i, end - i));
      i = end;
    } else {
      i += text::CharLengthAt(sql, i);
    }
  }
  return words;
}

// The `like` that ends SQL before a literal, followed by nothing but spaces;
// empty when the SQL does not end so.
std::string_view EndingLike(std::string_view sql) {
  const std::vector<std::string_view> words = Words(sql);
  if (words.empty() || !EqualsIgnoringAsciiCase(words.back(), "like")) return {};
  const std::string_view like = words.back();
  for (const char c :
       sql.substr(static_cast<std::size_t>(like.data() - sql.data()) + like.size())) {
    if (!IsSpace(c)) return {};
  }
  return like;
}

// A LIKE pattern (the literal's value) in the driver's terms.
Text MdbToolsPattern(std::string_view pattern) {
  Text out;
  out.reserve(pattern.size() + 4);
  for (std::size_t i = 0; i < pattern.size();) {
    const std::size_t length = text::CharLengthAt(pattern, i);
    const char c = pattern[i];
    if (length == 1 && c == '\'') {
      out += '_';  // the driver can take no quote in a literal
      ++i;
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
  const std::vector<StatementPart> parts = SplitAtLiterals(statement);
  for (std::size_t k = 0; k < parts.size(); ++k) {
    const std::string_view sql = parts[k].text;
    const bool pattern_follows = !parts[k].literal && k + 1 < parts.size() && parts[k + 1].closed;
    const std::string_view like = pattern_follows ? EndingLike(sql) : std::string_view();
    if (like.empty()) {
      // A literal not after `like` passes unchanged.
      out.append(sql);
      continue;
    }
    const Text& pattern = parts[++k].value;
    const std::size_t like_at = static_cast<std::size_t>(like.data() - sql.data());
    out.append(sql.substr(0, like_at));
    out += text::HasCasedLetter(pattern) ? "ilike" : like;
    out.append(sql.substr(like_at + like.size()));
    out += '\'';
    out += MdbToolsPattern(pattern);
    out += '\'';
  }
  return out;
}

// The words of a statement outside its literals, in order.
std::vector<std::string_view> WordsOutsideLiterals(std::string_view statement) {
  std::vector<std::string_view> words;
  for (const StatementPart& part : SplitAtLiterals(statement)) {
    if (part.literal) continue;
    const std::vector<std::string_view> part_words = Words(part.text);
    words.insert(words.end(), part_words.begin(), part_words.end());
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
