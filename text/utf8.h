#pragma once
// UTF-8, the Linux driver's and the toolkit's encoding: one decoder and one
// encoder for the whole program.
#include <string>

namespace text::utf8 {

inline constexpr char32_t kMalformed = 0xFFFFFFFF;

// Reads one character from [at, end) (at < end); sets `length` to the bytes it
// took. A malformed sequence (overlong, surrogate, cut off, beyond U+10FFFF)
// gives kMalformed and takes one byte.
char32_t Next(const unsigned char* at, const unsigned char* end, int& length);

// Appends the UTF-8 form of a code point (at most U+10FFFF).
void Append(char32_t cp, std::string& out);

}  // namespace text::utf8
