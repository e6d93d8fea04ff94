#pragma once
// Lookups in the Unicode tables (unicode_tables.h) that NFKC and the
// initials rule need.
#include <cstdint>
#include <string>
#include <string_view>

namespace initials {

// Appends the full compatibility decomposition of c (NFKD), or c itself when
// it has none.
void AppendDecomposition(char32_t c, std::u32string& out);

std::uint8_t CombiningClassOf(char32_t c);

// The canonical composite of first followed by second, Hangul included; 0 when none.
char32_t Composite(char32_t first, char32_t second);

// False when text holds a code point that NFKC may change (see unicode::kUnstable).
bool IsNfkcStable(std::u32string_view text);

// Punctuation or white space.
bool IsDropped(char32_t c);

// The initial of a Greek letter's Latin name, 0 for any other character.
char GreekInitial(char32_t c);

}  // namespace initials
