#pragma once
// The texts of a two-column list, packed into large blocks: a row costs 16
// bytes beyond its text, and Clear keeps the blocks for the next fill. Fresh
// memory is slow to touch, so a big table fills the list far faster this way
// than with a string object per cell. A rewritten row stays where it is when
// it is the last one written and still fits, and otherwise moves to the end
// of the fill; the row table grows in fixed chunks, so nothing here ever
// copies the whole list. Not thread-safe.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace lookup {

class PackedRows {
 public:
  std::size_t size() const { return row_count_; }
  void Clear();
  void AppendEmpty();
  // Column 0 or 1 of an existing row; `text` must not lie in these rows, and
  // is under 4 GiB like any text of a code table.
  void SetCell(std::size_t row, int column, std::string_view text);
  // Valid until the next change.
  std::string_view Cell(std::size_t row, int column) const;

 private:
  // Where a row's texts lie: the code, then the name right after it.
  struct Location {
    std::uint32_t block;
    std::uint32_t offset;
    std::uint32_t code_length;
    std::uint32_t name_length;
  };
  struct Block {
    std::unique_ptr<char[]> bytes;
    std::size_t size;
  };

  Location& At(std::size_t row);
  const Location& At(std::size_t row) const;
  // Room for `length` bytes at the end of the filled part, in a new block when
  // the current one is full.
  Location Reserve(std::size_t length);
  char* BytesAt(std::uint32_t block, std::uint32_t offset) {
    return blocks_[block].bytes.get() + offset;
  }
  bool EndsTheFill(const Location& location) const;

  std::vector<std::unique_ptr<Location[]>> row_chunks_;
  std::vector<Block> blocks_;
  std::size_t row_count_ = 0;
  std::uint32_t current_block_ = 0;
  std::size_t fill_ = 0;  // bytes used in the current block
};

}  // namespace lookup
