/*
 * Carries the same framed requests and replies over an inherited pipe handle whose value is held
 * in fd_. Reads are buffered like those on POSIX, and RequestWaiting peeks the pipe without taking
 * any bytes from it.
 */
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "codedb/host/host_channel.h"
#include "codedb/protocol.h"

namespace codedb {
namespace {

// The integer is widened to pointer size before it becomes a HANDLE.
HANDLE ChannelHandle(int fd) { return reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(fd)); }

}  // namespace

// The argument is the inherited handle of the host's end.
HostChannel::HostChannel(const char* argument) : fd_(std::atoi(argument)) {}

bool HostChannel::Fill(std::size_t wanted) {
  while (buffer_.size() < wanted) {
    const std::size_t old_size = buffer_.size();
    const std::size_t room = std::max<std::size_t>(wanted - old_size, 4096);
    buffer_.resize(old_size + room);
    DWORD got = 0;
    const BOOL read = ReadFile(ChannelHandle(fd_), buffer_.data() + old_size,
                               static_cast<DWORD>(room), &got, nullptr);
    buffer_.resize(old_size + got);
    // A failed read, or one that returns no bytes because the other end closed, ends reading;
    // there is no EINTR case to retry here.
    if (!read || got == 0) return false;
  }
  return true;
}

bool HostChannel::Read(std::string& payload) {
  if (!Fill(protocol::kHeaderSize)) return false;
  const std::uint32_t length = protocol::PayloadLength(buffer_.data());
  if (length > protocol::kMaxPayload || !Fill(protocol::kHeaderSize + length)) return false;
  payload.assign(buffer_, protocol::kHeaderSize, length);
  buffer_.erase(0, protocol::kHeaderSize + length);
  return true;
}

bool HostChannel::Write(std::string_view frame) {
  while (!frame.empty()) {
    DWORD sent = 0;
    // WriteFile may write only part of the frame, so the loop sends the rest.
    if (!WriteFile(ChannelHandle(fd_), frame.data(), static_cast<DWORD>(frame.size()), &sent,
                   nullptr)) {
      return false;
    }
    frame.remove_prefix(sent);
  }
  return true;
}

bool HostChannel::RequestWaiting() {
  if (!buffer_.empty()) return true;
  DWORD available = 0;
  // The call fails when the pipe is broken, which reads as no request waiting.
  return PeekNamedPipe(ChannelHandle(fd_), nullptr, 0, nullptr, &available, nullptr) &&
         available > 0;
}

}  // namespace codedb
