#include "tests/support/fault_plan.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "tests/support/fault_process.h"
#include "tests/support/poll.h"

namespace zelvaro::test {

FaultPlan FaultPlan::FromEnvironment() {
  FaultPlan plan;
  const char* setting = std::getenv("ZELVARO_DRIVER_HOST_FAULT");
  if (setting == nullptr) return plan;
  const std::string text = setting;
  plan.understood_ = false;
  const std::size_t first = text.find(':');
  if (first == std::string::npos) return plan;
  const std::size_t second = text.find(':', first + 1);
  const std::string how =
      text.substr(first + 1, second == std::string::npos ? second : second - first - 1);
  static const std::pair<const char*, How> kHows[] = {
      {"segv", How::kSegv},   {"abort", How::kAbort},     {"kill", How::kKill},
      {"hang", How::kHang},   {"undying", How::kUndying}, {"reply", How::kReply},
      {"noisy", How::kNoisy}, {"hold", How::kHold}};
  bool known = false;
  for (const auto& [name, value] : kHows) {
    if (how == name) {
      plan.how_ = value;
      known = true;
    }
  }
  if (!known || (plan.how_ == How::kUndying && !kChannelKeeperAvailable)) return plan;
  if (const char* mark = std::getenv("ZELVARO_DRIVER_HOST_FAULT_MARK")) plan.mark_ = mark;
  if (const char* reply = std::getenv("ZELVARO_DRIVER_HOST_FAULT_REPLY")) plan.reply_file_ = reply;
  plan.at_request_ = static_cast<std::uint32_t>(std::strtoul(text.c_str(), nullptr, 10));
  if (second != std::string::npos) {
    plan.after_records_ =
        static_cast<std::uint32_t>(std::strtoul(text.c_str() + second + 1, nullptr, 10));
  }
  plan.understood_ = plan.at_request_ != 0;
  return plan;
}

bool FaultPlan::RequestRead(std::string_view, codedb::host::ProgramChannel& channel) {
  ++request_;
  channel_ = &channel;
  if (request_ != at_request_ || after_records_) return false;
  return Strike(&channel);
}

void FaultPlan::RecordRead() {
  // Counted on past the request, so that whether the host reads a record
  // ahead or when asked, which hangs on the program's pace, does not matter.
  if (at_request_ == 0 || request_ < at_request_ || !after_records_) return;
  // Among records the reply is being built: a scripted reply would interleave.
  if (++records_ == *after_records_) Strike(nullptr);
}

void FaultPlan::Mark(long process) const {
  if (mark_.empty()) return;
  // Written whole under another name first, so a test never reads half of it.
  const std::string partial = mark_ + ".partial";
  std::ofstream(partial) << request_ << '\n' << process << '\n';
  std::rename(partial.c_str(), mark_.c_str());
}

void FaultPlan::HangForGood() const {
  // A driver stuck for good, or a signal that did not end the process.
  for (;;) std::this_thread::sleep_for(std::chrono::hours(1));
}

void FaultPlan::AwaitRelease() const {
  // Bounded, so a test that never lets go ends the hold all the same.
  PollUntil([this] { return mark_.empty() || !std::filesystem::exists(mark_); },
            std::chrono::minutes(1));
}

bool FaultPlan::Strike(codedb::host::ProgramChannel* channel) const {
  switch (how_) {
    case How::kSegv:
      Mark(ThisProcessId());
      std::raise(SIGSEGV);
      HangForGood();
    case How::kAbort:
      Mark(ThisProcessId());
      std::abort();
    case How::kKill:
      Mark(ThisProcessId());
      KillThisProcess();
    case How::kHang:
      Mark(ThisProcessId());
      HangForGood();
    case How::kUndying: {
      // No mark without a keeper: the test then fails waiting for it.
      if (const std::optional<long> keeper = StartChannelKeeper()) Mark(*keeper);
      HangForGood();
    }
    case How::kReply: {
      std::ifstream in(reply_file_, std::ios::binary);
      const std::string bytes{std::istreambuf_iterator<char>(in), {}};
      Mark(ThisProcessId());
      if (channel == nullptr) channel = channel_;
      return channel->Write(bytes);
    }
    case How::kNoisy:
      for (int i = 0; i < 100000; ++i) {
        std::fprintf(stderr, "mdb_col_to_string called on unsupported data type 0\n");
      }
      std::fprintf(stderr, "an unfinished line");
      Mark(ThisProcessId());
      return false;
    case How::kHold:
      Mark(ThisProcessId());
      AwaitRelease();
      return false;
  }
  return false;
}

}  // namespace zelvaro::test
