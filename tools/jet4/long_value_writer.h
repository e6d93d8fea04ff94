#pragma once
// Memo and OLE values too big for their row: stored on long-value pages of
// their own column, either as one record or as a chain of page-sized chunks.
#include <cstdint>
#include <span>
#include <vector>

#include "tools/jet4/page_file.h"

namespace jet4 {

class LongValueWriter {
 public:
  explicit LongValueWriter(PageFile& file) : file_(file) {}

  // Appends the 12 byte field that refers to data, followed by the data itself
  // when in_row is set.
  void AppendField(std::span<const std::uint8_t> data, bool in_row, std::vector<std::uint8_t>& row);

  // Long-value pages written so far, ascending.
  const std::vector<std::uint32_t>& pages() const { return pages_; }

 private:
  // Places one record on the shared page (or a new one) and returns its data pointer.
  std::uint32_t PlaceRecord(std::span<const std::uint8_t> record);
  std::uint32_t NewPage();

  PageFile& file_;
  std::vector<std::uint32_t> pages_;
  std::uint32_t shared_ = 0;
  bool has_shared_ = false;
  std::vector<std::uint8_t> record_;
};

}  // namespace jet4
