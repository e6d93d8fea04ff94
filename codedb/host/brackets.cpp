#include "codedb/host/brackets.h"

namespace codedb::host {

text::Text TranslateBrackets(const text::Text& statement, char identifier_quote) {
  text::Text out;
  out.reserve(statement.size());
  bool in_literal = false;
  for (std::size_t i = 0, length = 0; i < statement.size(); i += length) {
    // A bracket byte can be the trail byte of a double-byte character.
    length = text::CharLengthAt(statement, i);
    const char c = statement[i];
    if (length > 1) {
      out.append(statement, i, length);
    } else if (c == '\'') {
      in_literal = !in_literal;
      out += c;
    } else if (in_literal || (c != '[' && c != ']')) {
      out += c;
    } else if (i + 1 < statement.size() && statement[i + 1] == c) {
      out += c;
      length = 2;  // the doubled bracket
    } else {
      out += identifier_quote;
    }
  }
  return out;
}

}  // namespace codedb::host
