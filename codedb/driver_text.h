#pragma once
// The text the driver speaks. The Linux driver takes and gives UTF-8; the
// Access driver on Windows speaks the system's ANSI code page, which on a
// Chinese system is the program's own code page 936, so there text passes as
// it is, but for bytes that form no character.
#include <filesystem>
#include <string>
#include <string_view>

#include "text/text.h"

namespace codedb {

#ifdef _WIN32
// A lead byte that starts no character could swallow a quote after it in the
// driver's own reading: it goes as '?', which the driver reads as we do.
inline std::string ToDriverText(std::string_view text) { return text::ReplaceStrayLeadBytes(text); }
inline text::Text FromDriverText(std::string_view text) { return text::Text(text); }
// The file a path in the driver's text names, as the driver would open it: by
// its characters, not its bytes.
inline std::filesystem::path DriverFilePath(std::string_view text) {
  const std::u16string utf16 = text::ToUtf16(text);
  return std::filesystem::path(std::wstring(utf16.begin(), utf16.end()));
}
#else
inline std::string ToDriverText(std::string_view text) { return text::ToUtf8(text); }
inline text::Text FromDriverText(std::string_view text) { return text::FromUtf8(text); }
inline std::filesystem::path DriverFilePath(std::string_view text) {
  return std::filesystem::path(text);
}
#endif

}  // namespace codedb
