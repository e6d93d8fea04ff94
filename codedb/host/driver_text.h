#pragma once
// The text the driver speaks. The Linux driver takes and gives UTF-8; the
// Access driver on Windows speaks the system's ANSI code page, which on a
// Chinese system is the program's own code page 936, so there text passes as
// it is.
#include <string>
#include <string_view>

#include "text/text.h"

namespace codedb {

#ifdef _WIN32
inline std::string ToDriverText(std::string_view text) { return std::string(text); }
inline text::Text FromDriverText(std::string_view text) { return text::Text(text); }
inline void AppendFromDriverText(std::string_view text, text::Text& out) { out.append(text); }
#else
inline std::string ToDriverText(std::string_view text) { return text::ToUtf8(text); }
inline text::Text FromDriverText(std::string_view text) { return text::FromUtf8(text); }
inline void AppendFromDriverText(std::string_view text, text::Text& out) {
  text::AppendFromUtf8(text, out);
}
#endif

}  // namespace codedb
