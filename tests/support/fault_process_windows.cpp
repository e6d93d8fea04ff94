#include <windows.h>

#include "tests/support/fault_process.h"

namespace zelvaro::test {

namespace {

// What a process ended from outside by TerminateProcess exits with here.
constexpr UINT kKilledExitCode = 137;

}  // namespace

long ThisProcessId() { return static_cast<long>(GetCurrentProcessId()); }

void KillThisProcess() {
  TerminateProcess(GetCurrentProcess(), kKilledExitCode);
  for (;;) Sleep(INFINITE);
}

const bool kChannelKeeperAvailable = false;

std::optional<long> StartChannelKeeper() { return std::nullopt; }

}  // namespace zelvaro::test
