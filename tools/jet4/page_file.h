#pragma once
// The file being built: a run of zeroed pages of its format's size, held in memory.
#include <cstdint>
#include <span>
#include <vector>

#include "tools/jet4/jet4_format.h"
#include "tools/jet4/little_endian.h"

namespace jet4 {

inline std::uint32_t DataPointer(std::uint32_t page, std::uint32_t row) {
  return (page << 8) | row;
}

class PageFile {
 public:
  explicit PageFile(const Format& format) : format_(format) {}
  const Format& format() const { return format_; }

  // Adds a zeroed page and returns its number.
  std::uint32_t Allocate();
  std::uint32_t page_count() const {
    return static_cast<std::uint32_t>(bytes_.size() / format_.page_size);
  }
  // Valid until the next Allocate. Throws std::logic_error for a page not yet allocated.
  std::uint8_t* Page(std::uint32_t n);
  const std::uint8_t* Page(std::uint32_t n) const;
  std::span<const std::uint8_t> bytes() const { return bytes_; }

  // Starts a data page (or a long-value page) owned by owner.
  std::uint32_t AllocateDataPage(std::uint32_t owner_tdef_page);
  std::uint32_t AllocateLongValuePage();
  // Free bytes left on a data page for one more row and its offset entry.
  std::size_t DataPageRoom(std::uint32_t page) const;
  std::size_t DataPageRowCount(std::uint32_t page) const;
  // Stores a row below the previous one; returns its row number.
  std::uint32_t AppendRow(std::uint32_t page, std::span<const std::uint8_t> row);

 private:
  std::size_t PageOffset(std::uint32_t n) const;

  const Format& format_;
  std::vector<std::uint8_t> bytes_;
};

}  // namespace jet4
