/*
 * The POSIX side of the channel: blocking reads and sends on the descriptor, retried when a signal
 * interrupts them, and a zero-wait poll that tells whether a request is waiting.
 */
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

#include "codedb/host/program_channel.h"

namespace codedb::host {

std::size_t ProgramChannel::ReadSome(char* to, std::size_t room) {
  for (;;) {
    const ssize_t got = read(fd_, to, room);
    if (got >= 0) return static_cast<std::size_t>(got);
    if (errno != EINTR) return 0;
  }
}

bool ProgramChannel::Write(std::string_view frame) {
  while (!frame.empty()) {
    // MSG_NOSIGNAL turns a closed peer into an error instead of SIGPIPE, and partial sends loop
    // until the frame is out.
    const ssize_t sent = send(fd_, frame.data(), frame.size(), MSG_NOSIGNAL);
    if (sent < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    frame.remove_prefix(static_cast<std::size_t>(sent));
  }
  return true;
}

bool ProgramChannel::RequestWaiting() {
  if (!buffer_.empty()) return true;
  pollfd entry{fd_, POLLIN, 0};
  return poll(&entry, 1, 0) > 0;
}

}  // namespace codedb::host
