#include "lookup/gate.h"

namespace lookup {

void Gate::Open() {
  {
    std::lock_guard lock(mutex_);
    open_ = true;
  }
  opened_.notify_all();
}

void Gate::Wait(std::chrono::milliseconds limit) {
  std::unique_lock lock(mutex_);
  ++waiting_;
  opened_.wait_for(lock, limit, [this] { return open_; });
  --waiting_;
}

bool Gate::HasWaiter() const {
  std::lock_guard lock(mutex_);
  return waiting_ > 0;
}

}  // namespace lookup
