#pragma once
// Tables from the Unicode Character Database, generated into
// unicode_tables.cpp by scripts/initials/unicode_tables.py. Each is sorted by
// its first code point.
#include <cstddef>
#include <cstdint>

namespace initials::unicode {

// A code point's full compatibility decomposition (NFKD): length code points
// of kDecompositionText from offset. Hangul syllables are left to the algorithm.
struct Decomposition {
  char32_t code_point;
  std::uint16_t offset;
  std::uint8_t length;
};

// The canonical combining class of the code points first..last.
struct CombiningClass {
  char32_t first;
  char32_t last;
  std::uint8_t value;
};

// first followed by second composes to composite (canonical and not excluded),
// sorted by first, then second.
struct Composition {
  char32_t first;
  char32_t second;
  char32_t composite;
};

struct Range {
  char32_t first;
  char32_t last;
};

struct Letter {
  char32_t code_point;
  char initial;
};

extern const char kUnicodeVersion[];

extern const Decomposition kDecompositions[];
extern const std::size_t kDecompositionCount;
extern const char32_t kDecompositionText[];

extern const CombiningClass kCombiningClasses[];
extern const std::size_t kCombiningClassCount;

extern const Composition kCompositions[];
extern const std::size_t kCompositionCount;

// Code points that NFKC may change: a quick check other than Yes, or a
// combining class other than 0. Text without them is in NFKC already.
extern const Range kUnstable[];
extern const std::size_t kUnstableCount;

// Punctuation (general category P) and white space (White_Space).
extern const Range kDropped[];
extern const std::size_t kDroppedCount;

// The letters of the Greek script, each with the first letter of its Latin
// name as Unicode names it (alpha A, beta B, gamma G, ...).
extern const Letter kGreekLetters[];
extern const std::size_t kGreekLetterCount;

}  // namespace initials::unicode
