#pragma once
#include "lookup/text.h"

namespace codedb {

// Outside single-quoted literals, every square bracket becomes the driver's
// identifier quote character, and a doubled bracket a single bracket.
lookup::Text TranslateBrackets(const lookup::Text& statement, char identifier_quote);

}  // namespace codedb
