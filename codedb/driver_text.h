#pragma once
// Text as the driver speaks it. The Access driver on Windows speaks the system's
// ANSI code page, 936 on the Chinese systems the program is made for, so the
// program's text passes unchanged; the mdbtools driver on Linux speaks UTF-8.
#include <string>
#include <string_view>

#include "text/text.h"

namespace codedb {

#ifdef _WIN32
inline std::string ToDriverText(std::string_view text) { return std::string(text); }
inline text::Text FromDriverText(std::string_view driver_text) { return text::Text(driver_text); }
#else
inline std::string ToDriverText(std::string_view text) { return text::ToUtf8(text); }
inline text::Text FromDriverText(std::string_view driver_text) {
  return text::FromUtf8(driver_text);
}
#endif

}  // namespace codedb
