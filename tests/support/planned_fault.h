#pragma once
// Plans a fault for the test driver host (fault_plan.h) from a test, and waits
// for the moment it strikes. POSIX only, as the planned faults are.
#include <sys/types.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "tests/support/poll.h"

namespace zelvaro::test {

// The fault the next host started takes on; the hosts after it run clean.
class PlannedFault {
 public:
  explicit PlannedFault(const std::string& plan, const std::string& mark = "",
                        const std::string& reply_file = "") {
    setenv("ZELVARO_DRIVER_HOST_FAULT", plan.c_str(), 1);
    if (!mark.empty()) setenv("ZELVARO_DRIVER_HOST_FAULT_MARK", mark.c_str(), 1);
    if (!reply_file.empty()) setenv("ZELVARO_DRIVER_HOST_FAULT_REPLY", reply_file.c_str(), 1);
  }
  ~PlannedFault() { Lift(); }
  PlannedFault(const PlannedFault&) = delete;
  PlannedFault& operator=(const PlannedFault&) = delete;
  static void Lift() {
    unsetenv("ZELVARO_DRIVER_HOST_FAULT");
    unsetenv("ZELVARO_DRIVER_HOST_FAULT_MARK");
    unsetenv("ZELVARO_DRIVER_HOST_FAULT_REPLY");
  }
};

// How long a test waits for a planned fault to strike: far longer than a host
// takes to start and reach it, even under a sanitizer or an emulator.
inline constexpr std::chrono::minutes kMarkWait{1};

// Waits until the planned fault has struck, and returns the process id the
// host wrote beside it: the host's, or the child that keeps its channel.
// None when it has not struck within kMarkWait, or the mark names no process.
inline std::optional<pid_t> AwaitMark(const std::string& mark) {
  if (!PollUntil([&] { return std::filesystem::exists(mark); }, kMarkWait)) return std::nullopt;
  std::ifstream in(mark);
  long request = 0;
  long process = 0;
  in >> request >> process;
  // Never 0 or less for kill(): those name whole process groups.
  if (process <= 0) return std::nullopt;
  return static_cast<pid_t>(process);
}

}  // namespace zelvaro::test
