#pragma once
// Usage maps: which pages a table (or a long-value column) owns. Each map is a
// fixed-size row on a holder data page: an inline bitmap when the pages lie
// within map_inline_pages() of each other, otherwise a list of usage map pages.
#include <cstdint>
#include <span>
#include <vector>

#include "tools/jet4/page_file.h"

namespace jet4 {

class UsageMapWriter {
 public:
  // Starts the holder page at fmt::kGlobalMapPage, keeping its first row for
  // the file-wide map. Must be called when that page is the next to allocate.
  explicit UsageMapWriter(PageFile& file);

  // Writes a map of the given pages (ascending) and returns a data pointer to it.
  std::uint32_t Write(std::span<const std::uint32_t> pages);

  // Fills the reserved first row with a map of every page in the file. Call last.
  void WriteGlobal();

 private:
  // Builds the map of the pages in row_.
  void BuildRow(std::span<const std::uint32_t> pages);
  std::uint32_t Place(std::span<const std::uint8_t> row);

  PageFile& file_;
  const Format& format_;
  std::vector<std::uint8_t> row_;  // a map row, reused
  std::uint32_t holder_;
};

}  // namespace jet4
