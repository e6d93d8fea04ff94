#pragma once
// Page 0: format id, engine version and the scrambled database settings.
#include <cstdint>

#include "tools/jet4/jet4_format.h"

namespace jet4 {

// Fills a zeroed page with the header of an unencrypted database without a
// password, created at the given OLE date where the format keeps one.
void WriteHeaderPage(const Format& format, std::uint8_t* page, double creation_date);

}  // namespace jet4
