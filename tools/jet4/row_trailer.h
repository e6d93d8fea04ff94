#pragma once
// The end of a row with variable columns: the end of the variable data, each
// variable column's start from the last to the first, the number of variable
// columns, then the null mask. Jet 4 gives each number two bytes. Jet 3 gives
// each one byte and a jump table before the count: its entry j names the first
// of those offsets (the end of data last) that lies at (j + 1) * 256 or beyond,
// its last entry unused (0xFF) where the table is one longer than the offsets need.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "tools/jet4/jet4_format.h"

namespace jet4 {

// The trailer's size for a row whose bytes before it number body_size.
std::size_t TrailerSize(const Format& format, std::size_t var_columns, std::size_t mask_size,
                        std::size_t body_size);

// False for a Jet 3 row whose jump table would be longer than its offsets
// need by more than the one unused entry readers allow (a row of hundreds of
// variable columns).
bool TrailerCanBeWritten(const Format& format, std::size_t var_columns, std::size_t mask_size,
                         std::size_t body_size);

// Appends the trailer to row, whose size is the end of the variable data;
// starts holds each variable column's start. The row must pass TrailerCanBeWritten.
void AppendTrailer(const Format& format, std::span<const std::uint16_t> starts,
                   std::span<const std::uint8_t> mask, std::vector<std::uint8_t>& row);

}  // namespace jet4
