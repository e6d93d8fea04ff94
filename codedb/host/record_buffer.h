#pragma once
// The bytes of a run of records, written where they are sent from: the driver
// hands each text straight into the room at the end, with no copy and no
// zero-fill before it. Growing keeps what is there.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>
#include <utility>

#include "codedb/wire/protocol.h"

namespace codedb::host {

class RecordBuffer {
 public:
  RecordBuffer() = default;
  // A moved-from buffer is empty and has no room, so it stays usable.
  RecordBuffer(RecordBuffer&& other) noexcept { *this = std::move(other); }
  RecordBuffer& operator=(RecordBuffer&& other) noexcept {
    bytes_ = std::move(other.bytes_);
    size_ = std::exchange(other.size_, 0);
    capacity_ = std::exchange(other.capacity_, 0);
    return *this;
  }

  std::size_t size() const { return size_; }
  std::string_view View() const { return {bytes_.get(), size_}; }
  void Clear() { size_ = 0; }
  // Drops what was written past `size`.
  void CutTo(std::size_t size) { size_ = std::min(size, size_); }

  // At least `count` bytes of room at the end, to be written and then counted
  // with Commit. Valid until the next Room.
  char* Room(std::size_t count) {
    if (capacity_ - size_ < count) Grow(count);
    return bytes_.get() + size_;
  }
  void Commit(std::size_t count) { size_ += count; }

  void AppendU32(std::uint32_t value) {
    wire::protocol::PutU32(Room(4), value);
    Commit(4);
  }
  void Append(std::string_view bytes) {
    if (!bytes.empty()) std::memcpy(Room(bytes.size()), bytes.data(), bytes.size());
    Commit(bytes.size());
  }

 private:
  void Grow(std::size_t count) {
    std::size_t capacity = capacity_ < 4096 ? 4096 : capacity_ * 2;
    while (capacity - size_ < count) capacity *= 2;
    auto bytes = std::make_unique_for_overwrite<char[]>(capacity);
    if (size_ != 0) std::memcpy(bytes.get(), bytes_.get(), size_);
    bytes_ = std::move(bytes);
    capacity_ = capacity;
  }

  std::unique_ptr<char[]> bytes_;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};

}  // namespace codedb::host
