#pragma once
// The file being built: a run of zeroed 4096-byte pages held in memory.
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "tools/jet4/jet4_format.h"

namespace jet4 {

// Little-endian stores into a byte buffer.
inline void PutU8(std::uint8_t* p, std::uint8_t v) { p[0] = v; }
inline void PutU16(std::uint8_t* p, std::uint16_t v) {
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
}
inline void PutU32(std::uint8_t* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}
inline void PutU64(std::uint8_t* p, std::uint64_t v) {
  for (int i = 0; i < 8; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}
inline void PutF32(std::uint8_t* p, float v) {
  std::uint32_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  PutU32(p, bits);
}
inline void PutF64(std::uint8_t* p, double v) {
  std::uint64_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  PutU64(p, bits);
}

// Appends little-endian values to a growing buffer.
class ByteWriter {
 public:
  explicit ByteWriter(std::vector<std::uint8_t>& out) : out_(out) {}
  void U8(std::uint8_t v) { out_.push_back(v); }
  void U16(std::uint16_t v) { PutU16(Grow(2), v); }
  void U32(std::uint32_t v) { PutU32(Grow(4), v); }
  void Bytes(std::span<const std::uint8_t> b) { out_.insert(out_.end(), b.begin(), b.end()); }
  void Zeros(std::size_t n) { out_.resize(out_.size() + n, 0); }
  std::size_t size() const { return out_.size(); }

 private:
  std::uint8_t* Grow(std::size_t n) {
    out_.resize(out_.size() + n);
    return out_.data() + out_.size() - n;
  }
  std::vector<std::uint8_t>& out_;
};

inline std::uint32_t DataPointer(std::uint32_t page, std::uint32_t row) {
  return (page << 8) | row;
}

class PageFile {
 public:
  // Adds a zeroed page and returns its number.
  std::uint32_t Allocate();
  std::uint32_t page_count() const {
    return static_cast<std::uint32_t>(bytes_.size() / fmt::kPageSize);
  }
  // Valid until the next Allocate.
  std::uint8_t* Page(std::uint32_t n);
  std::span<const std::uint8_t> bytes() const { return bytes_; }

  // Starts a data page (or a long-value page) owned by owner.
  std::uint32_t AllocateDataPage(std::uint32_t owner_tdef_page);
  std::uint32_t AllocateLongValuePage();
  // Free bytes left on a data page for one more row and its offset entry.
  std::size_t DataPageRoom(std::uint32_t page);
  std::size_t DataPageRowCount(std::uint32_t page);
  // Stores a row below the previous one; returns its row number.
  std::uint32_t AppendRow(std::uint32_t page, std::span<const std::uint8_t> row);

  // Writes every page to path; throws WriteError on failure.
  void WriteTo(const std::string& path) const;

 private:
  std::vector<std::uint8_t> bytes_;
};

}  // namespace jet4
