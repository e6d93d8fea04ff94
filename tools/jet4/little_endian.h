/*
 * Little-endian helpers for raw byte buffers. GetU16 reads two bytes, and the Put functions store
 * 8- to 64-bit integers and floats at a pointer. ByteWriter appends the same encodings to a vector
 * it holds by reference, so the vector must outlive the writer.
 */
#pragma once
// Little-endian reads and stores, the byte order of every number in the file.
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

namespace jet4 {

inline std::uint16_t GetU16(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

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
  // The float's bit pattern is copied out with memcpy and then stored as a 32-bit integer, so
  // floats get the same byte order as integers.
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

 private:
  // Adds n zero bytes and returns a pointer to the first of them. That pointer is only good until
  // the vector grows again, so each caller writes through it at once.
  std::uint8_t* Grow(std::size_t n) {
    out_.resize(out_.size() + n);
    return out_.data() + out_.size() - n;
  }
  std::vector<std::uint8_t>& out_;
};

}  // namespace jet4
