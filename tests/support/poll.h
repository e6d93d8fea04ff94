#pragma once
// Waits for what another thread or process brings about, by looking again
// and again: for a condition with no event to wait on.
#include <chrono>
#include <thread>

namespace zelvaro::test {

// True as soon as `condition` holds; false when it still does not after
// `limit`, so that a test fails instead of hanging.
template <typename Condition>
bool PollUntil(Condition condition, std::chrono::milliseconds limit,
               std::chrono::milliseconds every = std::chrono::milliseconds(1)) {
  const auto give_up = std::chrono::steady_clock::now() + limit;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > give_up) return false;
    std::this_thread::sleep_for(every);
  }
  return true;
}

}  // namespace zelvaro::test
