#pragma once
// The file being built: a run of zeroed pages of its format's size, held in memory.
#include <cstdint>
#include <memory>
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
  std::uint32_t page_count() const { return page_count_; }
  // Valid as long as the file. Throws std::logic_error for a page not yet allocated.
  std::uint8_t* Page(std::uint32_t n);
  const std::uint8_t* Page(std::uint32_t n) const;
  // The file's bytes, in pieces to be written one after the other.
  std::vector<std::span<const std::uint8_t>> Pieces() const;

  // Starts a data page (or a long-value page) owned by owner.
  std::uint32_t AllocateDataPage(std::uint32_t owner_tdef_page);
  std::uint32_t AllocateLongValuePage();
  // Free bytes left on a data page for one more row and its offset entry.
  std::size_t DataPageRoom(std::uint32_t page) const;
  std::size_t DataPageRowCount(std::uint32_t page) const;
  // Stores a row below the previous one; returns its row number.
  std::uint32_t AppendRow(std::uint32_t page, std::span<const std::uint8_t> row);

 private:
  // Pages are kept in blocks of kBlockPages, so a growing file is never
  // copied: a million-row table's pages would otherwise be moved and faulted
  // in again at every doubling.
  static constexpr std::uint32_t kBlockPages = 256;

  std::uint8_t* PageAt(std::uint32_t n) const;

  const Format& format_;
  std::vector<std::unique_ptr<std::uint8_t[]>> blocks_;
  std::uint32_t page_count_ = 0;
};

}  // namespace jet4
