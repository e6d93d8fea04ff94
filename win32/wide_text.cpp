#include "win32/wide_text.h"

namespace win32 {

// wchar_t is a UTF-16 unit on Windows.
static_assert(sizeof(wchar_t) == sizeof(char16_t));

std::wstring ToWide(std::string_view text) {
  const std::u16string utf16 = text::ToUtf16(text);
  return std::wstring(utf16.begin(), utf16.end());
}

text::Text FromWide(std::wstring_view wide) {
  return text::FromUtf16(
      std::u16string_view(reinterpret_cast<const char16_t*>(wide.data()), wide.size()));
}

}  // namespace win32
