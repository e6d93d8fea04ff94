#pragma once
// Small builders shared by the writer tests.
#include <cstdint>
#include <string>
#include <vector>

#include "tools/jet4/writer.h"

namespace writer_test {

inline jet4::Value Text(std::string s) { return jet4::Value(std::move(s)); }
inline jet4::Value Int(std::int64_t n) { return jet4::Value(n); }
inline jet4::Value Bytes(std::vector<std::uint8_t> b) { return jet4::Value(std::move(b)); }

// n characters of varied printable ASCII (with line breaks), so a misplaced
// chunk of a long value shows.
inline std::string LongAscii(std::size_t n) {
  std::string s;
  s.reserve(n);
  for (std::size_t i = 0; i < n; ++i)
    s += (i % 61 == 60) ? '\n' : static_cast<char>('!' + (i * 7 + i / 97) % 90);
  return s;
}

inline std::vector<std::uint8_t> Pattern(std::size_t n) {
  std::vector<std::uint8_t> b(n);
  for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<std::uint8_t>((i * 31 + i / 251) & 0xFF);
  return b;
}

inline std::string Hex(const std::vector<std::uint8_t>& b) {
  static const char* d = "0123456789abcdef";
  std::string s;
  for (std::uint8_t x : b) {
    s += d[x >> 4];
    s += d[x & 15];
  }
  return s;
}

inline std::string Repeat(const std::string& unit, std::size_t n) {
  std::string s;
  for (std::size_t i = 0; i < n; ++i) s += unit;
  return s;
}

}  // namespace writer_test
