#include "codedb/host/brackets.h"

#include "codedb/host/statement_parts.h"

namespace codedb::host {

text::Text TranslateBrackets(const text::Text& statement, char identifier_quote) {
  text::Text out;
  out.reserve(statement.size());
  for (const StatementPart& part : SplitAtLiterals(statement)) {
    const std::string_view sql = part.text;
    if (part.literal) {
      out.append(sql);
      continue;
    }
    for (std::size_t i = 0, length = 0; i < sql.size(); i += length) {
      // A bracket byte can be the trail byte of a double-byte character.
      length = text::CharLengthAt(sql, i);
      const char c = sql[i];
      if (length > 1 || (c != '[' && c != ']')) {
        out.append(sql.substr(i, length));
      } else if (i + 1 < sql.size() && sql[i + 1] == c) {
        out += c;
        length = 2;  // the doubled bracket
      } else {
        out += identifier_quote;
      }
    }
  }
  return out;
}

}  // namespace codedb::host
