#pragma once
// Synthetic rows shaped like the ICD code table "babm": bm (code), fm (suffix),
// name1 (disease name), jx (initials). The same count always gives the same rows.
#include <cstddef>

#include "tools/jet4/writer.h"

namespace mdbwrite {

// Codes run A00.000, A00.001, ...; each letter holds 100,000 of them.
inline constexpr std::size_t kMaxBabmRows = 26 * 100 * 1000;

// Throws std::invalid_argument for a count above kMaxBabmRows.
jet4::Table GenerateBabm(std::size_t rows);

}  // namespace mdbwrite
