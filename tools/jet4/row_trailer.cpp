/*
 * Builds the trailer that ends a row with variable columns. TrailerSize lets a row be sized before
 * it is assembled, and TrailerCanBeWritten rejects one-byte layouts whose jump table cannot be
 * made to match. AppendTrailer writes the bytes. For one-byte entries it also writes jump entries,
 * found from where the offsets reach each multiple of 256.
 */
#include "tools/jet4/row_trailer.h"

#include <stdexcept>

#include "tools/jet4/little_endian.h"

namespace jet4 {
namespace {

constexpr std::size_t kJumpSpan = 256;
constexpr std::uint8_t kUnusedJump = 0xFF;

// Readers count the jump entries from the row's whole size, (size - 1) / 256,
// so the count is the fixed point of that rule.
std::size_t JumpCount(std::size_t size_without_jumps) {
  std::size_t jumps = 0;
  while (size_without_jumps + jumps > kJumpSpan * (jumps + 1)) ++jumps;
  return jumps;
}

bool OneByteEntries(const Format& format) { return format.row_var_entry_size == 1; }

std::size_t JumpEntries(const Format& format, std::size_t var_columns, std::size_t mask_size,
                        std::size_t body_size) {
  // Recovers the jump count as whatever TrailerSize added beyond the end entry, the count, the
  // offsets and the mask.
  return TrailerSize(format, var_columns, mask_size, body_size) - (var_columns + 2 + mask_size);
}

}  // namespace

std::size_t TrailerSize(const Format& format, std::size_t var_columns, std::size_t mask_size,
                        std::size_t body_size) {
  if (var_columns == 0) return mask_size;
  const std::size_t size = format.row_var_entry_size * (var_columns + 2) + mask_size;
  // Jumps are counted from the body plus the rest of the trailer, as readers measure the full row.
  return OneByteEntries(format) ? size + JumpCount(body_size + size) : size;
}

bool TrailerCanBeWritten(const Format& format, std::size_t var_columns, std::size_t mask_size,
                         std::size_t body_size) {
  if (var_columns == 0 || !OneByteEntries(format)) return true;
  // The spans of 256 the offsets pass, against the entries readers expect.
  return body_size / kJumpSpan + 1 >= JumpEntries(format, var_columns, mask_size, body_size);
}

void AppendTrailer(const Format& format, std::span<const std::uint16_t> starts,
                   std::span<const std::uint8_t> mask, std::vector<std::uint8_t>& row) {
  ByteWriter w(row);
  if (starts.empty()) {
    w.Bytes(mask);
    return;
  }
  const auto end = static_cast<std::uint16_t>(row.size());
  if (!OneByteEntries(format)) {
    w.U16(end);
    for (std::size_t i = starts.size(); i-- > 0;) w.U16(starts[i]);
    w.U16(static_cast<std::uint16_t>(starts.size()));
    w.Bytes(mask);
    return;
  }
  if (!TrailerCanBeWritten(format, starts.size(), mask.size(), row.size()))
    throw std::logic_error("row offsets beyond the jump table's reach");
  const std::size_t jumps = JumpEntries(format, starts.size(), mask.size(), row.size());
  // Only entries below end / 256 have an offset at or past their boundary. Any entry beyond that
  // is written as unused.
  const std::size_t used = end / kJumpSpan;
  auto offset = [&](std::size_t i) { return i < starts.size() ? starts[i] : end; };
  w.U8(static_cast<std::uint8_t>(end));
  // Only the low byte of each offset is kept, and the jump table locates the 256-byte span it
  // falls in.
  for (std::size_t i = starts.size(); i-- > 0;) w.U8(static_cast<std::uint8_t>(starts[i]));
  // The entry nearest the count comes first.
  for (std::size_t j = jumps; j-- > 0;) {
    std::uint8_t first = kUnusedJump;
    if (j < used) {
      std::size_t i = 0;
      while (offset(i) < (j + 1) * kJumpSpan) ++i;
      first = static_cast<std::uint8_t>(i);
    }
    w.U8(first);
  }
  w.U8(static_cast<std::uint8_t>(starts.size()));
  w.Bytes(mask);
}

}  // namespace jet4
