#include "codedb/host/fault_plan.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

namespace codedb {

FaultPlan FaultPlan::FromEnvironment() {
  FaultPlan plan;
  const char* setting = std::getenv("ZELVARO_DRIVER_HOST_FAULT");
  if (setting == nullptr) return plan;
  const std::string text = setting;
  const std::size_t first = text.find(':');
  if (first == std::string::npos) return plan;
  const std::size_t second = text.find(':', first + 1);
  const std::string how =
      text.substr(first + 1, second == std::string::npos ? second : second - first - 1);
  if (how == "segv") {
    plan.how_ = How::kSegv;
  } else if (how == "abort") {
    plan.how_ = How::kAbort;
  } else if (how == "kill") {
    plan.how_ = How::kKill;
  } else if (how == "hang") {
    plan.how_ = How::kHang;
  } else {
    return plan;
  }
  if (const char* mark = std::getenv("ZELVARO_DRIVER_HOST_FAULT_MARK")) plan.mark_ = mark;
  plan.at_request_ = static_cast<std::uint32_t>(std::strtoul(text.c_str(), nullptr, 10));
  if (second != std::string::npos) {
    plan.after_records_ =
        static_cast<std::uint32_t>(std::strtoul(text.c_str() + second + 1, nullptr, 10));
  }
  return plan;
}

void FaultPlan::RequestRead() {
  ++request_;
  if (request_ == at_request_ && !after_records_) Strike();
}

void FaultPlan::RecordRead() {
  // Counted on past the request, so that whether the host reads a record
  // ahead or when asked, which hangs on the program's pace, does not matter.
  if (at_request_ == 0 || request_ < at_request_ || !after_records_) return;
  if (++records_ == *after_records_) Strike();
}

void FaultPlan::Strike() const {
  if (!mark_.empty()) std::ofstream(mark_) << request_ << '\n';
  switch (how_) {
    case How::kSegv:
      std::raise(SIGSEGV);
      break;
    case How::kAbort:
      std::abort();
    case How::kKill:
#ifdef SIGKILL
      std::raise(SIGKILL);
#endif
      break;
    case How::kHang:
      break;
  }
  // A driver stuck for good, or a signal that did not end the process.
  for (;;) std::this_thread::sleep_for(std::chrono::hours(1));
}

}  // namespace codedb
