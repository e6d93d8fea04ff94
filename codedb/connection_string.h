#pragma once
#include "text/text.h"

namespace codedb {

// The DBQ attribute of a connection string (the database file), or empty.
text::Text DatabaseFileOf(const text::Text& connection_string);

}  // namespace codedb
