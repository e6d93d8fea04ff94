#pragma once
// Names and the readings file as code points.
#include <string>
#include <string_view>

namespace initials {

// Appends the code points of in to out. Each byte that does not start a valid
// sequence (overlong, a surrogate, beyond U+10FFFF, cut short) becomes
// U+FFFD. Returns false when there was any.
bool DecodeUtf8(std::string_view in, std::u32string& out);

}  // namespace initials
