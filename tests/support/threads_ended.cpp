#include "tests/support/threads_ended.h"

#include <filesystem>
#include <fstream>
#include <string>

#include "codedb/link/host_process.h"
#include "tests/support/poll.h"

namespace zelvaro::test {

std::ptrdiff_t EndableThreadCount() {
  std::error_code ignored;
  std::ptrdiff_t count = 0;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", ignored)) {
    std::string name;
    std::getline(std::ifstream(task.path() / "comm"), name);
    if (name != codedb::link::kReaperThreadName) ++count;
  }
  return count;
}

bool AwaitThreadsEnded(std::ptrdiff_t count, std::chrono::milliseconds limit) {
  return PollUntil([count] { return EndableThreadCount() <= count; }, limit,
                   std::chrono::milliseconds(10));
}

}  // namespace zelvaro::test
