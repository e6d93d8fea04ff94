/*
 * Holds the growing file in memory as fixed-size blocks of pages and lays out data and long-value
 * pages on them. Allocate appends a zeroed page within the format's page and byte limits, and Page
 * maps a page number to its block. AppendRow packs rows downward from the page end while the
 * offset table grows upward from the header. It keeps the header's free-space count current, so
 * DataPageRoom can be asked at any time. Pieces hands the blocks out in file order.
 */
#include "tools/jet4/page_file.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>

#include "tools/jet4/writer.h"

namespace jet4 {

std::uint32_t PageFile::Allocate() {
  const std::uint32_t n = page_count();
  if (n >= fmt::kMaxPages ||
      (static_cast<std::uint64_t>(n) + 1) * format_.page_size > format_.max_file_bytes) {
    throw WriteError("database too large: this format holds at most " +
                     std::to_string(format_.max_file_bytes >> 30) + " GB");
  }
  // A block is created only when n is the first page of a new block. make_unique of an array
  // value-initialises it, so every page starts zeroed.
  if (n % kBlockPages == 0) {
    blocks_.push_back(std::make_unique<std::uint8_t[]>(kBlockPages * format_.page_size));
  }
  ++page_count_;
  return n;
}

std::uint8_t* PageFile::PageAt(std::uint32_t n) const {
  if (n >= page_count()) {
    throw std::logic_error("page " + std::to_string(n) + " is beyond the last page (" +
                           std::to_string(page_count()) + " allocated)");
  }
  // With 256 pages per block, page 300 is page 44 of block 1.
  return blocks_[n / kBlockPages].get() + std::size_t{n % kBlockPages} * format_.page_size;
}

std::uint8_t* PageFile::Page(std::uint32_t n) { return PageAt(n); }

const std::uint8_t* PageFile::Page(std::uint32_t n) const { return PageAt(n); }

std::vector<std::span<const std::uint8_t>> PageFile::Pieces() const {
  std::vector<std::span<const std::uint8_t>> pieces;
  for (std::uint32_t first = 0; first < page_count(); first += kBlockPages) {
    // The last block may be only partly used, and only its allocated pages are included.
    const std::uint32_t pages = std::min(kBlockPages, page_count() - first);
    pieces.emplace_back(blocks_[first / kBlockPages].get(), std::size_t{pages} * format_.page_size);
  }
  return pieces;
}

std::uint32_t PageFile::AllocateDataPage(std::uint32_t owner_tdef_page) {
  const std::uint32_t n = Allocate();
  std::uint8_t* p = Page(n);
  PutU8(p, fmt::kPageTypeData);
  PutU8(p + 1, fmt::kPageMarker);
  PutU16(p + fmt::kDataFreeSpaceOffset,
         static_cast<std::uint16_t>(format_.page_size - format_.data_header_size()));
  PutU32(p + fmt::kDataOwnerOffset, owner_tdef_page);
  return n;
}

std::uint32_t PageFile::AllocateLongValuePage() {
  const std::uint32_t n = AllocateDataPage(0);
  // A long-value page carries the signature in the owner field in place of a definition page
  // number.
  std::memcpy(Page(n) + fmt::kDataOwnerOffset, fmt::kLvalSignature.data(),
              fmt::kLvalSignature.size());
  return n;
}

std::size_t PageFile::DataPageRoom(std::uint32_t page) const {
  const std::size_t free_space = GetU16(Page(page) + fmt::kDataFreeSpaceOffset);
  // A page at the row-count limit, or whose free space cannot hold one more offset entry, reports
  // no room at all.
  if (DataPageRowCount(page) >= fmt::kMaxRowsPerPage || free_space < fmt::kRowOffsetEntrySize)
    return 0;
  return free_space - fmt::kRowOffsetEntrySize;
}

std::size_t PageFile::DataPageRowCount(std::uint32_t page) const {
  return GetU16(Page(page) + format_.data_row_count_offset);
}

std::uint32_t PageFile::AppendRow(std::uint32_t page, std::span<const std::uint8_t> row) {
  const std::size_t rows = DataPageRowCount(page);
  if (row.size() > DataPageRoom(page)) throw std::logic_error("row does not fit its page");
  std::uint8_t* p = Page(page);
  // Rows fill the page from its end; the previous row's offset is where this one ends.
  const std::size_t table = format_.data_row_table_offset;
  const std::size_t end =
      rows == 0 ? format_.page_size : GetU16(p + table + (rows - 1) * fmt::kRowOffsetEntrySize);
  const std::size_t start = end - row.size();
  if (!row.empty()) std::memcpy(p + start, row.data(), row.size());
  PutU16(p + table + rows * fmt::kRowOffsetEntrySize, static_cast<std::uint16_t>(start));
  PutU16(p + format_.data_row_count_offset, static_cast<std::uint16_t>(rows + 1));
  // The free space is the gap between the offset table, now one entry longer, and the start of
  // this row.
  const std::size_t free_space = start - (table + (rows + 1) * fmt::kRowOffsetEntrySize);
  PutU16(p + fmt::kDataFreeSpaceOffset, static_cast<std::uint16_t>(free_space));
  return static_cast<std::uint32_t>(rows);
}

}  // namespace jet4
