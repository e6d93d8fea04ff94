#pragma once
// Page 0: format id, engine version and the scrambled database settings.
#include <cstdint>

namespace jet4 {

// Fills a zeroed page with the header of an unencrypted database without a
// password, created at the given OLE date.
void WriteHeaderPage(std::uint8_t* page, double creation_date);

}  // namespace jet4
