#include <string_view>

#include "lookup/loader.h"

namespace lookup {
namespace {

// Doubles every single quote, so typed text can never end the literal.
Text QuoteLiteralText(std::string_view text) {
  Text quoted;
  quoted.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    quoted += text[i];
    if (IsLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size()) {
      quoted += text[++i];
    } else if (text[i] == '\'') {
      quoted += '\'';
    }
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
