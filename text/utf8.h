#pragma once
// UTF-8, the Linux driver's and the toolkit's encoding: one decoder and one
// encoder for the whole program and its table writer.
#include <string>

namespace text::utf8 {

inline constexpr char32_t kMalformed = 0xFFFFFFFF;

// Reads one character from [at, end) (at < end); sets `length` to the bytes it
// took. A malformed sequence (overlong, surrogate, cut off, beyond U+10FFFF)
// gives kMalformed and takes one byte.
// Inline: every character of every cell the driver hands over comes through here.
inline char32_t Next(const unsigned char* at, const unsigned char* end, int& length) {
  length = 1;
  const unsigned char lead = at[0];
  if (lead < 0x80) return lead;
  // Three bytes whose lead allows neither an overlong form nor a surrogate:
  // most Chinese characters and the full-width forms, taken first.
  if (lead >= 0xE1 && lead <= 0xEF && lead != 0xED && end - at >= 3 && (at[1] & 0xC0) == 0x80 &&
      (at[2] & 0xC0) == 0x80) {
    length = 3;
    return static_cast<char32_t>((lead & 0x0F) << 12 | (at[1] & 0x3F) << 6 | (at[2] & 0x3F));
  }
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

// Appends the UTF-8 form of a code point (at most U+10FFFF).
void Append(char32_t cp, std::string& out);

}  // namespace text::utf8
