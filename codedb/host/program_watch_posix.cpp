#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <new>
#include <string>
#include <string_view>

#include "codedb/host/driver_lines.h"
#include "codedb/host/program_watch.h"

// Sanitizer runtimes, in the builds that have them, report straight to the
// program's stderr, never through the driver's bounded stream.
extern "C" void __sanitizer_set_report_fd(void* fd) __attribute__((weak));

namespace codedb::host {
namespace {

// Written into the driver's own output at each request (see DriverLines).
// No driver prints it by chance: part of it is drawn when the host starts.
std::string renewal_mark;
// Shared with the watch, which sets it once it has passed on a line: until
// then a renewal changes nothing, and the host spares writing the mark.
std::atomic<bool>* lines_spent = nullptr;
static_assert(std::atomic<bool>::is_always_lock_free, "shared between processes");

// Writes one whole line with one call, so it never lands inside one of the
// program's own lines.
void PassOn(int to, std::string line) {
  line += '\n';
  while (write(to, line.data(), line.size()) < 0 && errno == EINTR) {
  }
}

// The watch process: passes on the driver's output from `from` to `to`, ends
// the host when the program closes `channel`, and ends with the host.
[[noreturn]] void Watch(int channel, int from, int to, pid_t host) {
  DriverLines lines(renewal_mark, [to](std::string line) {
    lines_spent->store(true);
    PassOn(to, std::move(line));
  });
  char chunk[4096];
  for (;;) {
    pollfd entries[] = {{channel, POLLRDHUP, 0}, {from, POLLIN, 0}};
    if (poll(entries, 2, -1) < 0) continue;
    if ((entries[0].revents & (POLLRDHUP | POLLHUP | POLLERR)) != 0) {
      // Still its parent, so the number is still the host's.
      if (getppid() == host) kill(host, SIGKILL);
      _exit(0);
    }
    if ((entries[1].revents & (POLLIN | POLLHUP)) == 0) continue;
    const ssize_t got = read(from, chunk, sizeof chunk);
    if (got == 0) _exit(0);  // the host is gone
    if (got > 0) lines.Take({chunk, static_cast<std::size_t>(got)});
  }
}

// Eight bytes no driver output predicts, from the system's random source.
std::string RandomBytes() {
  std::string bytes(8, '\0');
  const int source = open("/dev/urandom", O_RDONLY | O_CLOEXEC);
  if (source >= 0) {
    (void)!read(source, bytes.data(), bytes.size());
    close(source);
  }
  return bytes;
}

}  // namespace

// The watch is a process of its own, not a thread: a second thread would put
// every malloc and free of the driver's on glibc's slower locked path.
void WatchProgram(const ProgramChannel& channel) {
  int output[2];
  const int program_stderr = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
  if (program_stderr < 0 || pipe2(output, O_CLOEXEC) != 0) return;
  void* shared = mmap(nullptr, sizeof(std::atomic<bool>), PROT_READ | PROT_WRITE,
                      MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  if (shared == MAP_FAILED) return;
  lines_spent = new (shared) std::atomic<bool>(false);
  renewal_mark = "\x1b[zelvaro-driver-host request " + RandomBytes() + "]";
  const pid_t host = getpid();
  const pid_t watch = fork();
  if (watch < 0) return;
  if (watch == 0) {
    // It goes with the host, and holds the channel only while the host lives.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != host) _exit(0);
    close(output[1]);
    Watch(channel.Handle(), output[0], program_stderr, host);
  }
  if (__sanitizer_set_report_fd) {
    __sanitizer_set_report_fd(reinterpret_cast<void*>(static_cast<std::intptr_t>(program_stderr)));
  }
  close(output[0]);
  dup2(output[1], STDOUT_FILENO);
  dup2(output[1], STDERR_FILENO);
  close(output[1]);
  // Whole lines as they come, not a buffer's worth at the end.
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
}

void RenewDriverLines() {
  if (renewal_mark.empty() || !lines_spent->exchange(false)) return;
  // What the driver left in stdout's buffer goes first; the mark is one write,
  // shorter than a pipe's atomic size, so nothing lands inside it.
  std::fflush(stdout);
  while (write(STDERR_FILENO, renewal_mark.data(), renewal_mark.size()) < 0 && errno == EINTR) {
  }
}

}  // namespace codedb::host
