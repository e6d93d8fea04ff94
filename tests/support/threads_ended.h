#pragma once
// Workers are detached. A test program that ended while one still ran would
// destroy its statics, and run the sanitizers' leak check, under a thread
// still at work, so a test program that started workers ends once they have.
#include <chrono>
#include <cstddef>

namespace zelvaro::test {

// The threads of this process that may end: all but the one that reaps driver
// hosts, which lives as long as the process. None where /proc is missing.
std::ptrdiff_t EndableThreadCount();

// Waits until no more than `count` of those are left; false when some are
// still there after `limit`.
bool AwaitThreadsEnded(std::ptrdiff_t count, std::chrono::milliseconds limit);

}  // namespace zelvaro::test
