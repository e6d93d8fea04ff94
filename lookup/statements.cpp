#include <string_view>

#include "lookup/statements.h"

namespace lookup {
namespace {

// Doubles every single quote, so typed text can never end the literal.
Text QuoteLiteralText(std::string_view text) {
  Text quoted;
  quoted.reserve(text.size());
  for (std::size_t i = 0, length = 0; i < text.size(); i += length) {
    length = text::CharLengthAt(text, i);
    quoted.append(text.substr(i, length));
    if (length == 1 && text[i] == '\'') quoted += '\'';
  }
  return quoted;
}

}  // namespace

Text LoadAllStatement() { return "select * from babm"; }

Text SearchStatement(const Text& first_insertion, const Text& second_insertion) {
  return "select * from babm where name1 like '%" + QuoteLiteralText(first_insertion) +
         "%' or jx like '%" + QuoteLiteralText(second_insertion) + "%'";
}

}  // namespace lookup
