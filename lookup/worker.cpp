#include "lookup/worker.h"

#include <system_error>
#include <thread>
#include <utility>

namespace lookup {

bool StartWorker(std::function<void()> job) {
  try {
    std::thread(std::move(job)).detach();
    return true;
  } catch (const std::system_error&) {
    return false;
  }
}

}  // namespace lookup
