#pragma once
// GB18030 <-> Unicode code points, by tables built once from the system's own
// converter: a conversion is then a look-up per character, cheap enough for
// every cell the driver hands over.
#include <cstdint>
#include <string_view>

namespace text::gb18030 {

// Writes the GB18030 bytes of a code point (1, 2 or 4 of them; '?' for one
// that is not a Unicode scalar value) at `to`, which has room for 4, and
// returns the end of what it wrote.
char* Put(char32_t code_point, char* to);

// Writes the GB18030 form of UTF-8 text at `to`, which has room for twice its
// size (no character takes more), and returns the end of what it wrote; a
// malformed sequence becomes '?'. The tables are looked up once per text.
char* PutUtf8(std::string_view utf8, char* to);

// Reads one character from [at, end) (at < end). Returns its code point and sets
// `length` to the bytes it took; bytes that form no character give U+FFFD.
char32_t Next(const unsigned char* at, const unsigned char* end, int& length);

}  // namespace text::gb18030
