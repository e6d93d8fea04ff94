#include "tools/jet4/usage_map_writer.h"

#include <algorithm>
#include <stdexcept>

namespace jet4 {

UsageMapWriter::UsageMapWriter(PageFile& file)
    : file_(file), format_(file.format()), row_(format_.map_row_size()) {
  holder_ = file_.AllocateDataPage(0);
  if (holder_ != fmt::kGlobalMapPage) throw std::logic_error("global usage map page out of place");
  file_.AppendRow(holder_, row_);  // a placeholder, filled in last
}

std::uint32_t UsageMapWriter::Place(std::span<const std::uint8_t> row) {
  if (file_.DataPageRoom(holder_) < row.size()) holder_ = file_.AllocateDataPage(0);
  const std::uint32_t r = file_.AppendRow(holder_, row);
  return DataPointer(holder_, r);
}

void UsageMapWriter::BuildRow(std::span<const std::uint32_t> pages) {
  std::fill(row_.begin(), row_.end(), 0);
  std::uint8_t* row = row_.data();
  if (pages.empty() || pages.back() - pages.front() < format_.map_inline_pages()) {
    const std::uint32_t start = pages.empty() ? 0 : pages.front();
    PutU8(row, fmt::kMapTypeInline);
    PutU32(row + fmt::kMapTypeSize, start);
    std::uint8_t* bits = row + fmt::kMapTypeSize + fmt::kMapStartPageSize;
    for (std::uint32_t p : pages)
      bits[(p - start) / 8] |= static_cast<std::uint8_t>(1u << ((p - start) % 8));
    return;
  }
  // Slot i points to a usage map page covering the i-th run of map_page_pages() pages.
  PutU8(row, fmt::kMapTypeReference);
  const std::size_t per_map_page = format_.map_page_pages();
  std::uint32_t map_page = 0;
  std::size_t slot = format_.map_reference_slots();
  for (std::uint32_t p : pages) {
    const std::size_t s = p / per_map_page;
    if (s >= format_.map_reference_slots())
      throw std::logic_error("page beyond the reach of a usage map");
    if (s != slot) {
      slot = s;
      map_page = file_.Allocate();
      std::uint8_t* mp = file_.Page(map_page);
      PutU8(mp, fmt::kPageTypeUsageMap);
      PutU8(mp + 1, fmt::kPageMarker);
      PutU32(row + fmt::kMapTypeSize + fmt::kMapReferenceSlotSize * slot, map_page);
    }
    const std::size_t bit = p % per_map_page;
    file_.Page(map_page)[fmt::kMapPageHeaderSize + bit / 8] |=
        static_cast<std::uint8_t>(1u << (bit % 8));
  }
}

std::uint32_t UsageMapWriter::Write(std::span<const std::uint32_t> pages) {
  BuildRow(pages);
  return Place(row_);
}

void UsageMapWriter::WriteGlobal() {
  // The map may need usage map pages of its own, and they count as pages too.
  std::uint32_t total = file_.page_count();
  if (total > format_.map_inline_pages()) {
    const std::size_t per_map_page = format_.map_page_pages();
    std::uint32_t own = 0;
    while ((total + own + per_map_page - 1) / per_map_page > own) ++own;
    total += own;
  }
  std::vector<std::uint32_t> pages(total);
  for (std::uint32_t i = 0; i < total; ++i) pages[i] = i;
  BuildRow(pages);
  if (file_.page_count() != total) throw std::logic_error("global usage map miscounted its pages");
  // The first row on its page, so the page's last bytes.
  std::uint8_t* slot = file_.Page(fmt::kGlobalMapPage) + format_.page_size - row_.size();
  std::copy(row_.begin(), row_.end(), slot);
}

}  // namespace jet4
