/*
 * Stores one column's memo or OLE values in one of three ways: inline in the row, as one record on
 * a shared long-value page, or as a chain of full-page chunks whose last piece is such a record.
 * AppendField writes the fixed-size field into the row and picks the way. PlaceRecord and NewPage
 * take pages from the PageFile, and NewPage records every page it allocates in pages_.
 */
#include "tools/jet4/long_value_writer.h"

#include "tools/jet4/jet4_format.h"

namespace jet4 {

std::uint32_t LongValueWriter::NewPage() {
  const std::uint32_t p = file_.AllocateLongValuePage();
  pages_.push_back(p);
  return p;
}

std::uint32_t LongValueWriter::PlaceRecord(std::span<const std::uint8_t> record) {
  // A new shared page is started when there is none yet or the current one lacks room for the
  // record and its offset entry. The old page keeps its leftover space unused.
  if (!has_shared_ || file_.DataPageRoom(shared_) < record.size()) {
    shared_ = NewPage();
    has_shared_ = true;
  }
  const std::uint32_t r = file_.AppendRow(shared_, record);
  return DataPointer(shared_, r);
}

void LongValueWriter::AppendField(std::span<const std::uint8_t> data, bool in_row,
                                  std::vector<std::uint8_t>& row) {
  const std::size_t at = row.size();
  row.resize(at + fmt::kLongValueFieldSize, 0);
  const auto length = static_cast<std::uint32_t>(data.size());
  if (in_row) {
    PutU32(row.data() + at, length | fmt::kLongValueInline);
    row.insert(row.end(), data.begin(), data.end());
    return;
  }
  const Format& format = file_.format();
  if (data.size() <= format.max_row_size()) {
    const std::uint32_t ptr = PlaceRecord(data);
    PutU32(row.data() + at, length | fmt::kLongValueSinglePage);
    PutU32(row.data() + at + fmt::kLongValuePointerOffset, ptr);
    return;
  }
  // A chain: every chunk but the last fills a page; each starts with a pointer
  // to the next chunk (zero on the last). Page numbers are fixed before writing.
  const std::size_t chunk = format.long_value_chunk_data();
  // Subtracting one keeps the tail non-empty. With a 4000-byte chunk, 8000 bytes give one full
  // chunk and a 4000-byte tail, while 8001 bytes give two and a 1-byte tail.
  const std::size_t full_chunks = (data.size() - 1) / chunk;
  std::vector<std::uint32_t> chunk_pages;
  chunk_pages.reserve(full_chunks);
  for (std::size_t i = 0; i < full_chunks; ++i) chunk_pages.push_back(NewPage());
  const std::size_t tail_size = data.size() - full_chunks * chunk;
  record_.assign(fmt::kLongValueNextPointerSize, 0);
  record_.insert(record_.end(), data.end() - static_cast<std::ptrdiff_t>(tail_size), data.end());
  // The tail is placed first so its pointer is known. The loop then goes from the last full chunk
  // to the first, so each chunk can carry the pointer to the one after it.
  std::uint32_t next = PlaceRecord(record_);
  for (std::size_t i = full_chunks; i-- > 0;) {
    record_.assign(fmt::kLongValueNextPointerSize, 0);
    PutU32(record_.data(), next);
    const auto* begin = data.data() + i * chunk;
    record_.insert(record_.end(), begin, begin + chunk);
    file_.AppendRow(chunk_pages[i], record_);
    // Each full chunk is the only row on its own page, so its pointer uses row 0.
    next = DataPointer(chunk_pages[i], 0);
  }
  // No flag is set in the length for a chain, and the pointer names the first chunk.
  PutU32(row.data() + at, length);
  PutU32(row.data() + at + fmt::kLongValuePointerOffset, next);
}

}  // namespace jet4
