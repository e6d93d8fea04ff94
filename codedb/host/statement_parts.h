#pragma once
// A statement as a driver reads it: SQL, and single-quoted literals in it.
// The one place that knows where a literal ends; it steps from character to
// character as text::CharLengthAt does, so a quote is the same byte here as
// for the converter, and a part never splits a character.
#include <string_view>
#include <vector>

#include "text/text.h"

namespace codedb::host {

struct StatementPart {
  std::string_view text;  // as written: SQL between literals, or a literal with its quotes
  bool literal = false;
  bool closed = false;  // a literal that has its closing quote; one that lacks it runs to the end
  text::Text value;  // a closed literal's value: what lies between its quotes, a doubled quote one
};

// The statement's parts in order; SQL and literals alternate, and together
// they are the whole statement.
std::vector<StatementPart> SplitAtLiterals(std::string_view statement);

}  // namespace codedb::host
