// Linked into a test program whose tests start workers: it ends only once
// they have (threads_ended.h).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>

#include "tests/support/threads_ended.h"

namespace {

class ThreadsEndedAtExit : public testing::Environment {
 public:
  void SetUp() override { before_ = zelvaro::test::EndableThreadCount(); }
  void TearDown() override {
    if (!zelvaro::test::AwaitThreadsEnded(before_, std::chrono::seconds(10))) {
      std::fprintf(stderr, "threads started by the tests were still running at exit\n");
    }
  }

 private:
  std::ptrdiff_t before_ = 0;
};

[[maybe_unused]] testing::Environment* const kThreadsEndedAtExit =
    testing::AddGlobalTestEnvironment(new ThreadsEndedAtExit);

}  // namespace
