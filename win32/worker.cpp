/*
 * Runs a job on a detached thread, reporting with false instead of throwing when none starts.
 */
#include "win32/worker.h"

#include <system_error>
#include <thread>
#include <utility>

namespace win32 {

bool StartWorker(std::function<void()> job) {
  try {
    std::thread(std::move(job)).detach();
    return true;
  } catch (const std::system_error&) {
    return false;
  }
}

}  // namespace win32
