/*
 * Carries framed requests and replies over the socket whose descriptor the program gives as a
 * decimal argument. Read buffers bytes until a header and its whole payload are present. Bytes
 * read past a frame stay in the buffer for the next Read and make RequestWaiting true.
 */
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include "codedb/host/host_channel.h"
#include "codedb/protocol.h"

namespace codedb {

HostChannel::HostChannel(const char* argument) : fd_(std::atoi(argument)) {}

bool HostChannel::Fill(std::size_t wanted) {
  while (buffer_.size() < wanted) {
    const std::size_t old_size = buffer_.size();
    // Reads at least 4096 bytes at a time; extra bytes stay buffered.
    const std::size_t room = std::max<std::size_t>(wanted - old_size, 4096);
    buffer_.resize(old_size + room);
    const ssize_t got = read(fd_, buffer_.data() + old_size, room);
    // A failed read adds nothing, so the buffer keeps only the bytes really received.
    buffer_.resize(old_size + std::max<ssize_t>(got, 0));
    if (got == 0) return false;
    if (got < 0 && errno != EINTR) return false;
  }
  return true;
}

bool HostChannel::Read(std::string& payload) {
  if (!Fill(protocol::kHeaderSize)) return false;
  const std::uint32_t length = protocol::PayloadLength(buffer_.data());
  // An oversized length is refused before any payload is read.
  if (length > protocol::kMaxPayload || !Fill(protocol::kHeaderSize + length)) return false;
  payload.assign(buffer_, protocol::kHeaderSize, length);
  buffer_.erase(0, protocol::kHeaderSize + length);
  return true;
}

bool HostChannel::Write(std::string_view frame) {
  while (!frame.empty()) {
    // MSG_NOSIGNAL makes a closed peer an error here instead of a SIGPIPE that would end the
    // process.
    const ssize_t sent = send(fd_, frame.data(), frame.size(), MSG_NOSIGNAL);
    if (sent < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    frame.remove_prefix(static_cast<std::size_t>(sent));
  }
  return true;
}

bool HostChannel::RequestWaiting() {
  if (!buffer_.empty()) return true;
  pollfd entry{fd_, POLLIN, 0};
  // A zero timeout makes this a check that never waits.
  return poll(&entry, 1, 0) > 0;
}

}  // namespace codedb
