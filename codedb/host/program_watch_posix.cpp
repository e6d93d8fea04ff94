#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <thread>

#include "codedb/host/program_watch.h"

// Sanitizer runtimes, in the builds that have them, report straight to the
// program's stderr, never through the driver's bounded stream.
extern "C" void __sanitizer_set_report_fd(void* fd) __attribute__((weak));

namespace codedb {
namespace {

// Lines of driver output passed on per request, and the longest line kept whole.
constexpr int kDriverLinesPerRequest = 3;
constexpr std::size_t kLongestLine = 240;

std::atomic<int> lines_left{kDriverLinesPerRequest};

// Writes one whole line with one call, so it never lands inside one of the
// program's own lines.
void PassOn(int to, std::string line) {
  line += '\n';
  while (write(to, line.data(), line.size()) < 0 && errno == EINTR) {
  }
}

// Passes on the driver's output from `from` to `to`, a few whole lines per
// request, and ends the host when the program closes `channel`.
void Watch(int channel, int from, int to) {
  std::string pending;
  bool told_cut = false;
  char chunk[4096];
  for (;;) {
    pollfd entries[] = {{channel, POLLRDHUP, 0}, {from, POLLIN, 0}};
    if (poll(entries, 2, -1) < 0) continue;
    if ((entries[0].revents & (POLLRDHUP | POLLHUP | POLLERR)) != 0) _exit(0);
    if ((entries[1].revents & (POLLIN | POLLHUP)) == 0) continue;
    const ssize_t got = read(from, chunk, sizeof chunk);
    if (got <= 0) continue;
    pending.append(chunk, static_cast<std::size_t>(got));
    for (;;) {
      const std::size_t end = pending.find('\n');
      if (end == std::string::npos && pending.size() < kLongestLine) break;
      const std::size_t cut = std::min(end, kLongestLine);
      std::string line = pending.substr(0, cut);
      pending.erase(0, end == std::string::npos ? cut : end + 1);
      if (lines_left.fetch_sub(1) > 0) {
        PassOn(to, std::move(line));
        told_cut = false;
      } else if (!told_cut) {
        PassOn(to, "zelvaro-driver-host: the driver printed more; the rest is left out");
        told_cut = true;
      }
    }
  }
}

}  // namespace

void WatchProgram(const HostChannel& channel) {
  int ends[2];
  const int program_stderr = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
  if (program_stderr < 0 || pipe2(ends, O_CLOEXEC) != 0) return;
  if (__sanitizer_set_report_fd) {
    __sanitizer_set_report_fd(reinterpret_cast<void*>(static_cast<std::intptr_t>(program_stderr)));
  }
  dup2(ends[1], STDOUT_FILENO);
  dup2(ends[1], STDERR_FILENO);
  close(ends[1]);
  // Whole lines as they come, not a buffer's worth at the end.
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  std::thread(Watch, channel.Handle(), ends[0], program_stderr).detach();
}

void RenewDriverLines() { lines_left = kDriverLinesPerRequest; }

}  // namespace codedb
