#include "codedb/host/program_channel.h"

#include <algorithm>
#include <cstdlib>

#include "codedb/wire/protocol.h"

namespace codedb::host {

namespace protocol = wire::protocol;

namespace {

// Reads in steps of this much at most, so the buffer grows with the bytes that
// arrive, not with what a header announces.
constexpr std::size_t kReadStep = 64 * 1024;

}  // namespace

ProgramChannel::ProgramChannel(const char* argument) : fd_(std::atoi(argument)) {}

bool ProgramChannel::Fill(std::size_t wanted) {
  while (buffer_.size() < wanted) {
    const std::size_t old_size = buffer_.size();
    const std::size_t room = std::clamp<std::size_t>(wanted - old_size, 4096, kReadStep);
    buffer_.resize(old_size + room);
    const std::size_t got = ReadSome(buffer_.data() + old_size, room);
    buffer_.resize(old_size + got);
    if (got == 0) return false;
  }
  return true;
}

bool ProgramChannel::Read(std::string& payload) {
  if (!Fill(protocol::kHeaderSize)) return false;
  const std::uint32_t length = protocol::PayloadLength(buffer_.data());
  if (length > protocol::kMaxPayload || !Fill(protocol::kHeaderSize + length)) return false;
  payload.assign(buffer_, protocol::kHeaderSize, length);
  buffer_.erase(0, protocol::kHeaderSize + length);
  return true;
}

}  // namespace codedb::host
