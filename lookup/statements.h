#pragma once
// The two statements sent to the code table, written for the Access driver.
#include "text/text.h"

namespace lookup {

using text::Text;

// "select * from babm"
Text LoadAllStatement();
// The search statement for one search text; single quotes in it are doubled so
// that typed text can never end the literal.
Text SearchStatement(const Text& first_insertion, const Text& second_insertion);

}  // namespace lookup
