#include "tools/jet4/db_header.h"

#include <array>
#include <cstring>

#include "tools/jet4/jet4_format.h"
#include "tools/jet4/little_endian.h"

namespace jet4 {
namespace {

// Applies the RC4 key stream of key to data (the same call scrambles and unscrambles).
void Rc4(std::span<const std::uint8_t> key, std::uint8_t* data, std::size_t n) {
  std::array<std::uint8_t, 256> s;
  for (int i = 0; i < 256; ++i) s[i] = static_cast<std::uint8_t>(i);
  for (int i = 0, j = 0; i < 256; ++i) {
    j = (j + s[i] + key[i % key.size()]) & 0xFF;
    std::swap(s[i], s[j]);
  }
  int i = 0, j = 0;
  for (std::size_t k = 0; k < n; ++k) {
    i = (i + 1) & 0xFF;
    j = (j + s[i]) & 0xFF;
    std::swap(s[i], s[j]);
    data[k] ^= s[(s[i] + s[j]) & 0xFF];
  }
}

}  // namespace

void WriteHeaderPage(const Format& format, std::uint8_t* page, double creation_date) {
  PutU8(page, fmt::kPageTypeHeader);
  PutU8(page + fmt::kHdrMarkerOffset, fmt::kPageMarker);
  std::memcpy(page + fmt::kHdrFormatIdOffset, fmt::kHdrFormatId, sizeof fmt::kHdrFormatId);
  PutU32(page + fmt::kHdrVersionOffset, format.version);
  PutU16(page + fmt::kHdrCodePageOffset, fmt::kCodePageWestern);
  PutU32(page + fmt::kHdrDbKeyOffset, 0);  // zero: pages are not encrypted
  PutU16(page + format.sort_order_offset, fmt::kSortOrderGeneral);
  // Without a creation date an empty password is all zeros. With one, the
  // password field is masked with its whole days, and an empty password is
  // stored as the mask itself.
  if (format.creation_date_offset) {
    PutF64(page + *format.creation_date_offset, creation_date);
    const auto mask = static_cast<std::uint32_t>(static_cast<std::int32_t>(creation_date));
    for (std::size_t i = 0; i < format.password_length; i += sizeof mask)
      PutU32(page + fmt::kHdrPasswordOffset + i, mask);
  }
  Rc4(fmt::kHdrRc4Key, page + fmt::kHdrScrambledOffset, format.scrambled_length);
}

}  // namespace jet4
