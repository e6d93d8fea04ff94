#pragma once
// Text as the program holds it: GB18030 bytes, which are code page 936 bytes for
// every character code page 936 has. Converted only where a Unicode interface
// (the ODBC driver on Linux, the window toolkit, the Windows API) is met, so no
// character is ever lost.
#include <cstddef>
#include <string>
#include <string_view>

namespace text {

// An absent text and the empty text are the same value.
using Text = std::string;

// A byte that starts a double-byte character. GB18030's four-byte characters
// are two such pairs, so stepping two bytes from a lead byte steps over them too.
constexpr bool IsLeadByte(unsigned char byte) { return byte >= 0x81 && byte <= 0xFE; }
// A byte that ends a two-byte character.
constexpr bool IsTwoByteTrail(unsigned char byte) {
  return byte >= 0x40 && byte <= 0xFE && byte != 0x7F;
}
// The second and fourth byte of a four-byte character.
constexpr bool IsFourByteDigit(unsigned char byte) { return byte >= 0x30 && byte <= 0x39; }

// The bytes of the character that starts at text[at] (at < size): 2 for a
// lead byte and a two-byte trail, 4 for lead, digit, lead, digit, else 1 (an
// ASCII byte, or a byte that forms no character with those after it and
// stands alone). The one definition of a character: every scan and the
// converter step by it, so a quote or bracket is the same byte to all of them.
constexpr std::size_t CharLengthAt(std::string_view text, std::size_t at) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[at + i]); };
  const std::size_t left = text.size() - at;
  if (!IsLeadByte(byte(0)) || left < 2) return 1;
  if (IsTwoByteTrail(byte(1))) return 2;
  if (left >= 4 && IsFourByteDigit(byte(1)) && IsLeadByte(byte(2)) && IsFourByteDigit(byte(3))) {
    return 4;
  }
  return 1;
}

// The text with each lead byte that starts no character replaced by '?', for
// a reader that takes a lead byte and any byte after it for one character:
// it then reads the characters CharLengthAt does.
Text ReplaceStrayLeadBytes(std::string_view text);

// Whether the text holds a character that has a case, so that matching it
// with or without regard to case can differ. Unknown characters count as
// having one.
bool HasCasedLetter(std::string_view text);

// Position of the last occurrence of the single-byte character c that is a
// character of its own (never the trail byte of a double-byte one), or npos.
std::size_t FindLastSingleByteChar(std::string_view text, char c);

// GB18030 -> UTF-16, the Windows API's wide text. Bytes that form no
// character become U+FFFD.
std::u16string ToUtf16(std::string_view text);

// UTF-16 -> GB18030; an unpaired surrogate becomes '?'.
Text FromUtf16(std::u16string_view utf16);

// GB18030 -> UTF-8. Bytes that form no character become U+FFFD.
// The first conversion of a non-ASCII text builds the tables (a few milliseconds).
std::string ToUtf8(std::string_view text);

// UTF-8 -> GB18030. Every Unicode character has a GB18030 form; malformed
// UTF-8 sequences become '?'.
Text FromUtf8(std::string_view utf8);

}  // namespace text
