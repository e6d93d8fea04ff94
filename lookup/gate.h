#pragma once
// A one-way gate between threads: shut until Open, then open for good. A
// worker waits at it for something the window's thread does.
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace lookup {

class Gate {
 public:
  void Open();
  // Returns once the gate is open, or once `limit` has passed.
  void Wait(std::chrono::milliseconds limit);
  // Whether a worker waits at the gate now.
  bool HasWaiter() const;

 private:
  mutable std::mutex mutex_;
  std::condition_variable opened_;
  bool open_ = false;
  int waiting_ = 0;
};

}  // namespace lookup
