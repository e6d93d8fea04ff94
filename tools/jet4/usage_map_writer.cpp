#include "tools/jet4/usage_map_writer.h"

#include <array>
#include <stdexcept>

namespace jet4 {

UsageMapWriter::UsageMapWriter(PageFile& file) : file_(file) {
  holder_ = file_.AllocateDataPage(0);
  if (holder_ != fmt::kGlobalMapPage) throw std::logic_error("global usage map page out of place");
  const std::array<std::uint8_t, fmt::kMapRowSize> placeholder{};
  file_.AppendRow(holder_, placeholder);
}

std::uint32_t UsageMapWriter::Place(std::span<const std::uint8_t> row) {
  if (file_.DataPageRoom(holder_) < row.size()) holder_ = file_.AllocateDataPage(0);
  const std::uint32_t r = file_.AppendRow(holder_, row);
  return DataPointer(holder_, r);
}

void UsageMapWriter::BuildRow(std::span<const std::uint32_t> pages, std::uint8_t* row) {
  if (pages.empty() || pages.back() - pages.front() < fmt::kMapInlinePages) {
    const std::uint32_t start = pages.empty() ? 0 : pages.front();
    PutU8(row, fmt::kMapTypeInline);
    PutU32(row + fmt::kMapTypeSize, start);
    std::uint8_t* bits = row + fmt::kMapTypeSize + fmt::kMapStartPageSize;
    for (std::uint32_t p : pages)
      bits[(p - start) / 8] |= static_cast<std::uint8_t>(1u << ((p - start) % 8));
    return;
  }
  // Slot i points to a usage map page covering pages [i * kMapPagePages, (i + 1) * kMapPagePages).
  PutU8(row, fmt::kMapTypeReference);
  std::uint32_t map_page = 0;
  std::size_t slot = fmt::kMapReferenceSlots;
  for (std::uint32_t p : pages) {
    const std::size_t s = p / fmt::kMapPagePages;
    if (s >= fmt::kMapReferenceSlots)
      throw std::logic_error("page beyond the reach of a usage map");
    if (s != slot) {
      slot = s;
      map_page = file_.Allocate();
      std::uint8_t* mp = file_.Page(map_page);
      PutU8(mp, fmt::kPageTypeUsageMap);
      PutU8(mp + 1, fmt::kPageMarker);
      PutU32(row + fmt::kMapTypeSize + 4 * slot, map_page);
    }
    const std::size_t bit = p % fmt::kMapPagePages;
    file_.Page(map_page)[fmt::kMapPageHeaderSize + bit / 8] |=
        static_cast<std::uint8_t>(1u << (bit % 8));
  }
}

std::uint32_t UsageMapWriter::Write(std::span<const std::uint32_t> pages) {
  std::array<std::uint8_t, fmt::kMapRowSize> row{};
  BuildRow(pages, row.data());
  return Place(row);
}

void UsageMapWriter::WriteGlobal() {
  // The map may need usage map pages of its own, and they count as pages too.
  std::uint32_t total = file_.page_count();
  if (total > fmt::kMapInlinePages) {
    std::uint32_t own = 0;
    while ((total + own + fmt::kMapPagePages - 1) / fmt::kMapPagePages > own) ++own;
    total += own;
  }
  std::vector<std::uint32_t> pages(total);
  for (std::uint32_t i = 0; i < total; ++i) pages[i] = i;
  std::array<std::uint8_t, fmt::kMapRowSize> row{};
  BuildRow(pages, row.data());
  if (file_.page_count() != total) throw std::logic_error("global usage map miscounted its pages");
  std::uint8_t* slot = file_.Page(fmt::kGlobalMapPage) + fmt::kPageSize - fmt::kMapRowSize;
  std::copy(row.begin(), row.end(), slot);
}

}  // namespace jet4
