/*
 * Splits a statement into runs of SQL and single-quoted literals, stepping one character at a time
 * with text::CharLengthAt so that a byte inside a multi-byte character is never taken for a quote.
 * SplitAtLiterals scans for a lone quote byte, emits the SQL before it, then hands the literal to
 * ReadLiteral, which builds its value and finds where it ends.
 */
#include "codedb/host/statement_parts.h"

namespace codedb::host {
namespace {

constexpr std::size_t kNone = std::string_view::npos;

// Reads the literal whose opening quote is at `open` into `value`; returns
// one past its closing quote, or kNone when it has none.
std::size_t ReadLiteral(std::string_view statement, std::size_t open, text::Text& value) {
  // Tracing 'it''s': the quote pair at 3–4 adds one quote and skips both bytes, s is appended, and
  // the last quote at 6 returns 7 with the value it's.
  for (std::size_t i = open + 1, length = 0; i < statement.size(); i += length) {
    length = text::CharLengthAt(statement, i);
    if (length > 1 || statement[i] != '\'') {
      value.append(statement.substr(i, length));
    } else if (i + 1 < statement.size() && statement[i + 1] == '\'') {
      value += '\'';
      length = 2;  // the doubled quote
    } else {
      return i + 1;
    }
  }
  // The statement ended inside the literal; `value` holds a partial text that the caller throws
  // away.
  return kNone;
}

StatementPart Sql(std::string_view text) {
  StatementPart part;
  part.text = text;
  return part;
}

}  // namespace

std::vector<StatementPart> SplitAtLiterals(std::string_view statement) {
  std::vector<StatementPart> parts;
  std::size_t sql_start = 0;
  std::size_t i = 0;
  while (i < statement.size()) {
    const std::size_t length = text::CharLengthAt(statement, i);
    if (length > 1 || statement[i] != '\'') {
      i += length;
      continue;
    }
    if (i > sql_start) parts.push_back(Sql(statement.substr(sql_start, i - sql_start)));
    StatementPart literal;
    literal.literal = true;
    const std::size_t end = ReadLiteral(statement, i, literal.value);
    literal.closed = end != kNone;
    // Only a closed literal carries a value.
    if (!literal.closed) literal.value.clear();
    // With kNone the literal runs to the end, so `i` reaches the size, the loop stops and no SQL
    // part follows it.
    literal.text = statement.substr(i, literal.closed ? end - i : kNone);
    i = sql_start = i + literal.text.size();
    parts.push_back(std::move(literal));
  }
  if (sql_start < statement.size()) parts.push_back(Sql(statement.substr(sql_start)));
  return parts;
}

}  // namespace codedb::host
