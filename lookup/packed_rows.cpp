#include "lookup/packed_rows.h"

#include <algorithm>
#include <cstring>

namespace lookup {
namespace {

constexpr std::size_t kRowsPerChunk = 8192;
constexpr std::size_t kBlockBytes = 1 << 20;

}  // namespace

void PackedRows::Clear() {
  row_count_ = 0;
  current_block_ = 0;
  fill_ = 0;
}

PackedRows::Location& PackedRows::At(std::size_t row) {
  return row_chunks_[row / kRowsPerChunk][row % kRowsPerChunk];
}

const PackedRows::Location& PackedRows::At(std::size_t row) const {
  return row_chunks_[row / kRowsPerChunk][row % kRowsPerChunk];
}

void PackedRows::AppendEmpty() {
  if (row_count_ / kRowsPerChunk == row_chunks_.size()) {
    // Left unwritten until used: untouched memory costs nothing.
    row_chunks_.push_back(std::make_unique_for_overwrite<Location[]>(kRowsPerChunk));
  }
  At(row_count_) = Location{current_block_, static_cast<std::uint32_t>(fill_), 0, 0};
  ++row_count_;
}

bool PackedRows::EndsTheFill(const Location& location) const {
  return !blocks_.empty() && location.block == current_block_ &&
         location.offset + location.code_length + location.name_length == fill_;
}

PackedRows::Location PackedRows::Reserve(std::size_t length) {
  if (blocks_.empty() || fill_ + length > blocks_[current_block_].size) {
    // Blocks past the current one are left from before the last Clear and free.
    const std::size_t next = blocks_.empty() ? 0 : current_block_ + 1;
    const std::size_t size = std::max(kBlockBytes, length);
    if (next == blocks_.size()) {
      blocks_.push_back({std::make_unique_for_overwrite<char[]>(size), size});
    } else if (blocks_[next].size < length) {
      blocks_[next] = {std::make_unique_for_overwrite<char[]>(size), size};
    }
    current_block_ = static_cast<std::uint32_t>(next);
    fill_ = 0;
  }
  const Location location{current_block_, static_cast<std::uint32_t>(fill_), 0, 0};
  fill_ += length;
  return location;
}

void PackedRows::SetCell(std::size_t row, int column, std::string_view text) {
  Location& location = At(row);
  const std::size_t code_length = column == 0 ? text.size() : location.code_length;
  const std::size_t name_length = column == 0 ? location.name_length : text.size();
  const std::size_t total = code_length + name_length;
  if (EndsTheFill(location) && location.offset + total <= blocks_[location.block].size) {
    // The row is the last one written: rewrite it where it stands.
    char* bytes = BytesAt(location.block, location.offset);
    if (column == 0) {
      std::memmove(bytes + code_length, bytes + location.code_length, location.name_length);
      std::copy(text.begin(), text.end(), bytes);
    } else {
      std::copy(text.begin(), text.end(), bytes + code_length);
    }
    fill_ = location.offset + total;
  } else {
    const std::string_view old_code = Cell(row, 0);
    const std::string_view old_name = Cell(row, 1);
    const Location fresh = Reserve(total);
    char* bytes = BytesAt(fresh.block, fresh.offset);
    if (column == 0) {
      std::copy(text.begin(), text.end(), bytes);
      std::copy(old_name.begin(), old_name.end(), bytes + code_length);
    } else {
      std::copy(old_code.begin(), old_code.end(), bytes);
      std::copy(text.begin(), text.end(), bytes + code_length);
    }
    location.block = fresh.block;
    location.offset = fresh.offset;
  }
  location.code_length = static_cast<std::uint32_t>(code_length);
  location.name_length = static_cast<std::uint32_t>(name_length);
}

std::string_view PackedRows::Cell(std::size_t row, int column) const {
  const Location& location = At(row);
  const std::size_t length = column == 0 ? location.code_length : location.name_length;
  if (length == 0) return {};
  const char* bytes = blocks_[location.block].bytes.get() + location.offset;
  return {column == 0 ? bytes : bytes + location.code_length, length};
}

}  // namespace lookup
