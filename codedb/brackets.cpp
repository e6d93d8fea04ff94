#include "codedb/brackets.h"

namespace codedb {

lookup::Text TranslateBrackets(const lookup::Text& statement, char identifier_quote) {
  lookup::Text out;
  out.reserve(statement.size());
  bool in_literal = false;
  for (std::size_t i = 0; i < statement.size(); ++i) {
    const char c = statement[i];
    // A bracket byte can be the trail byte of a double-byte character.
    if (lookup::IsLeadByte(static_cast<unsigned char>(c)) && i + 1 < statement.size()) {
      out += c;
      out += statement[++i];
      continue;
    }
    if (c == '\'') in_literal = !in_literal;
    if (in_literal || (c != '[' && c != ']')) {
      out += c;
    } else if (i + 1 < statement.size() && statement[i + 1] == c) {
      out += c;
      ++i;
    } else {
      out += identifier_quote;
    }
  }
  return out;
}

}  // namespace codedb
