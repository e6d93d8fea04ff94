#include "lookup/text.h"

#include "lookup/gb18030.h"

namespace lookup {
namespace {

bool IsAscii(std::string_view text) {
  for (unsigned char c : text) {
    if (c >= 0x80) return false;
  }
  return true;
}

void AppendUtf8(char32_t cp, std::string& out) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += {static_cast<char>(0xC0 | cp >> 6), static_cast<char>(0x80 | (cp & 0x3F))};
  } else if (cp < 0x10000) {
    out += {static_cast<char>(0xE0 | cp >> 12), static_cast<char>(0x80 | (cp >> 6 & 0x3F)),
            static_cast<char>(0x80 | (cp & 0x3F))};
  } else {
    out += {static_cast<char>(0xF0 | cp >> 18), static_cast<char>(0x80 | (cp >> 12 & 0x3F)),
            static_cast<char>(0x80 | (cp >> 6 & 0x3F)), static_cast<char>(0x80 | (cp & 0x3F))};
  }
}

// Reads one UTF-8 character from [at, end) (at < end); sets `length` to the
// bytes it took. A malformed sequence (overlong, surrogate, cut off, beyond
// U+10FFFF) gives 0xFFFFFFFF and takes one byte.
char32_t NextUtf8(const unsigned char* at, const unsigned char* end, int& length) {
  constexpr char32_t kMalformed = 0xFFFFFFFF;
  length = 1;
  const unsigned char lead = at[0];
  if (lead < 0x80) return lead;
  int extra;
  char32_t cp;
  char32_t least;
  if (lead >= 0xC2 && lead <= 0xDF) {
    extra = 1, cp = lead & 0x1F, least = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    extra = 2, cp = lead & 0x0F, least = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    extra = 3, cp = lead & 0x07, least = 0x10000;
  } else {
    return kMalformed;
  }
  if (end - at <= extra) return kMalformed;
  for (int i = 1; i <= extra; ++i) {
    if ((at[i] & 0xC0) != 0x80) return kMalformed;
    cp = cp << 6 | (at[i] & 0x3F);
  }
  if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return kMalformed;
  length = extra + 1;
  return cp;
}

// Writes the GB18030 form of utf8 at `to`, which has room for twice its size
// (no character takes more), and returns the end of what it wrote.
char* PutGb18030(std::string_view utf8, char* to) {
  const auto* at = reinterpret_cast<const unsigned char*>(utf8.data());
  const auto* end = at + utf8.size();
  while (at < end) {
    int length;
    const char32_t cp = NextUtf8(at, end, length);
    if (cp == 0xFFFFFFFF) {
      *to++ = '?';
    } else {
      to = gb18030::Put(cp, to);
    }
    at += length;
  }
  return to;
}

// Blocks of characters known to have no case: ASCII but its letters,
// punctuation and symbols, and the CJK scripts. Sorted.
struct Range {
  char32_t first;
  char32_t last;
};
constexpr Range kCaseless[] = {
    {0x0000, 0x0040},   {0x005B, 0x0060}, {0x007B, 0x00B4}, {0x00B6, 0x00BF}, {0x00D7, 0x00D7},
    {0x00F7, 0x00F7},   {0x2000, 0x206F}, {0x2190, 0x245F}, {0x2460, 0x249B}, {0x2500, 0x2BFF},
    {0x2E80, 0x4DBF},   {0x4E00, 0x9FFF}, {0xA000, 0xA4CF}, {0xAC00, 0xD7A3}, {0xF900, 0xFAFF},
    {0xFE10, 0xFE1F},   {0xFE30, 0xFE6F}, {0xFF01, 0xFF20}, {0xFF3B, 0xFF40}, {0xFF5B, 0xFFEF},
    {0x20000, 0x3FFFF},
};

bool IsCaseless(char32_t cp) {
  for (const Range& range : kCaseless) {
    if (cp < range.first) return false;
    if (cp <= range.last) return true;
  }
  return false;
}

}  // namespace

bool HasCasedLetter(std::string_view text) {
  const auto* at = reinterpret_cast<const unsigned char*>(text.data());
  const auto* end = at + text.size();
  while (at < end) {
    int length;
    if (!IsCaseless(gb18030::Next(at, end, length))) return true;
    at += length;
  }
  return false;
}

void PrepareConversion() { gb18030::PrepareTables(); }

std::size_t FindLastSingleByteChar(std::string_view text, char c) {
  std::size_t found = std::string_view::npos;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (IsLeadByte(static_cast<unsigned char>(text[i]))) {
      ++i;  // the trail byte is part of this character
    } else if (text[i] == c) {
      found = i;
    }
  }
  return found;
}

std::string ToUtf8(std::string_view text) {
  if (IsAscii(text)) return std::string(text);
  std::string out;
  out.reserve(text.size() * 3 / 2);
  const auto* at = reinterpret_cast<const unsigned char*>(text.data());
  const auto* end = at + text.size();
  while (at < end) {
    int length;
    AppendUtf8(gb18030::Next(at, end, length), out);
    at += length;
  }
  return out;
}

Text FromUtf8(std::string_view utf8) {
  if (IsAscii(utf8)) return Text(utf8);
  // A short text is built on the stack, so the result gets its exact size
  // and, when small, no allocation at all.
  char small[256];
  if (utf8.size() * 2 <= sizeof small) return Text(small, PutGb18030(utf8, small));
  Text out(utf8.size() * 2, '\0');
  out.resize(static_cast<std::size_t>(PutGb18030(utf8, out.data()) - out.data()));
  return out;
}

}  // namespace lookup
