#include "codedb/protocol.h"

namespace codedb::protocol {
namespace {

void PutU32(char* at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<char>(value >> (8 * i));
}

std::uint32_t GetU32(const char* at) {
  std::uint32_t value = 0;
  for (int i = 0; i < 4; ++i) value |= std::uint32_t{static_cast<unsigned char>(at[i])} << (8 * i);
  return value;
}

}  // namespace

void Writer::U32(std::uint32_t value) {
  char bytes[4];
  PutU32(bytes, value);
  out_.append(bytes, 4);
}

void Writer::Text(std::string_view text) {
  U32(static_cast<std::uint32_t>(text.size()));
  out_.append(text);
}

std::size_t Writer::Placeholder() {
  const std::size_t at = out_.size();
  U32(0);
  return at;
}

void Writer::Fill(std::size_t at, std::uint32_t value) { PutU32(out_.data() + at, value); }

std::string Writer::Finish() {
  Fill(0, static_cast<std::uint32_t>(out_.size() - kHeaderSize));
  return std::move(out_);
}

bool Reader::Take(std::size_t count) {
  if (!ok_ || in_.size() - at_ < count) {
    ok_ = false;
    return false;
  }
  at_ += count;
  return true;
}

std::uint8_t Reader::U8() { return Take(1) ? static_cast<std::uint8_t>(in_[at_ - 1]) : 0; }

std::uint32_t Reader::U32() { return Take(4) ? GetU32(in_.data() + at_ - 4) : 0; }

std::string_view Reader::Text() {
  const std::uint32_t length = U32();
  return Take(length) ? in_.substr(at_ - length, length) : std::string_view();
}

std::string_view Reader::Cell(bool& is_null) {
  const std::uint32_t length = U32();
  is_null = length == kNullCell;
  if (is_null) return {};
  return Take(length) ? in_.substr(at_ - length, length) : std::string_view();
}

std::uint32_t PayloadLength(const char* header) { return GetU32(header); }

}  // namespace codedb::protocol
