#include <unistd.h>

#include <csignal>

#include "tests/support/fault_process.h"

namespace zelvaro::test {

long ThisProcessId() { return static_cast<long>(getpid()); }

void KillThisProcess() {
  std::raise(SIGKILL);
  // A signal that did not end the process: it hangs, as a driver stuck for good.
  for (;;) pause();
}

const bool kChannelKeeperAvailable = true;

std::optional<long> StartChannelKeeper() {
  const pid_t child = fork();
  if (child < 0) return std::nullopt;
  if (child == 0) {
    // Inherits the channel and keeps it open.
    for (;;) pause();
  }
  return static_cast<long>(child);
}

}  // namespace zelvaro::test
