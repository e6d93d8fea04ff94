#include "text/text.h"

#include "text/gb18030.h"

namespace text {
namespace {

constexpr char16_t kHighSurrogateFirst = 0xD800;
constexpr char16_t kLowSurrogateFirst = 0xDC00;
constexpr char16_t kSurrogateEnd = 0xE000;

bool IsHighSurrogate(char16_t unit) {
  return unit >= kHighSurrogateFirst && unit < kLowSurrogateFirst;
}
bool IsLowSurrogate(char16_t unit) { return unit >= kLowSurrogateFirst && unit < kSurrogateEnd; }

}  // namespace

std::u16string ToUtf16(std::string_view text) {
  std::u16string out;
  out.reserve(text.size());
  const auto* at = reinterpret_cast<const unsigned char*>(text.data());
  const auto* end = at + text.size();
  while (at < end) {
    if (*at < 0x80) {  // never part of a longer character
      out += static_cast<char16_t>(*at++);
      continue;
    }
    int length;
    const char32_t cp = gb18030::Next(at, end, length);
    if (cp < 0x10000) {
      out += static_cast<char16_t>(cp);
    } else {
      out += static_cast<char16_t>(kHighSurrogateFirst + ((cp - 0x10000) >> 10));
      out += static_cast<char16_t>(kLowSurrogateFirst + ((cp - 0x10000) & 0x3FF));
    }
    at += length;
  }
  return out;
}

Text FromUtf16(std::u16string_view utf16) {
  Text out;
  out.reserve(utf16.size() * 2);
  char bytes[4];
  for (std::size_t i = 0; i < utf16.size(); ++i) {
    const char16_t unit = utf16[i];
    if (unit < 0x80) {
      out += static_cast<char>(unit);
      continue;
    }
    char32_t cp = unit;
    if (IsHighSurrogate(unit) && i + 1 < utf16.size() && IsLowSurrogate(utf16[i + 1])) {
      cp = 0x10000 + ((unit - kHighSurrogateFirst) << 10) + (utf16[++i] - kLowSurrogateFirst);
    } else if (unit >= kHighSurrogateFirst && unit < kSurrogateEnd) {
      out += '?';
      continue;
    }
    out.append(bytes, gb18030::Put(cp, bytes));
  }
  return out;
}

}  // namespace text
