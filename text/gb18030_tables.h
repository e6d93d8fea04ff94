#pragma once
// GB18030's mapping of the basic plane, as data, so the conversion needs no
// converter of the platform's. Generated from the system's converter by
// generate_gb18030_tables.cpp (target regenerate_gb18030_tables); the tests
// check it against that converter.
#include <cstddef>
#include <cstdint>

namespace text::gb18030 {

// The code point of each two-byte sequence, indexed by
// (lead - 0x81) * 191 + (trail - 0x40); 0 where the sequence is no character.
// A few lie beyond the basic plane.
extern const char32_t kTwoByteCodePoints[126 * 191];

// The basic plane's code points with a four-byte form, in runs that give
// consecutive code points consecutive sequences. A sequence b1 b2 b3 b4 is
// counted from 0x81 0x30 0x81 0x30 with b4 fastest (10 x 126 x 10 per b1).
struct FourByteRun {
  char16_t first;       // first code point of the run
  char16_t last;        // last code point of the run
  std::uint16_t index;  // the count of the sequence of `first`
};
extern const FourByteRun kFourByteRuns[];
extern const std::size_t kFourByteRunCount;

}  // namespace text::gb18030
