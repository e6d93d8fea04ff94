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

// The bytes of the character that starts at text[at]: 2 for a double-byte
// character (a lead byte with a byte after it), else 1.
constexpr std::size_t CharLengthAt(std::string_view text, std::size_t at) {
  return IsLeadByte(static_cast<unsigned char>(text[at])) && at + 1 < text.size() ? 2 : 1;
}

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
