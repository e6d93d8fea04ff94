#pragma once
#include "text/text.h"

namespace codedb::host {

// Outside single-quoted literals, every square bracket becomes the driver's
// identifier quote character, and a doubled bracket a single bracket.
text::Text TranslateBrackets(const text::Text& statement, char identifier_quote);

}  // namespace codedb::host
