#pragma once
// For tests only: makes the driver host fail on purpose, the way a driver or
// a broken host can, so the program's handling of it can be tried. Built into
// the test host alone; the shipped host has no such thing.
//
// Set by the variable ZELVARO_DRIVER_HOST_FAULT="N:HOW[:RECORDS]": on the Nth
// request it reads (counted from 1), the host
// - dies by HOW = segv, abort or kill;
// - hangs (hang), or hangs while a child of its own keeps the channel open,
//   so the program sees no end even once the host is killed (undying);
// - answers with the bytes of the file ZELVARO_DRIVER_HOST_FAULT_REPLY names,
//   whatever they are, and goes on (reply);
// - prints 100,000 lines on stderr, as a driver warning about every cell of a
//   damaged file does, then answers as usual (noisy);
// - holds the request, answering nothing until the test removes the mark
//   file (a minute at most), then answers as usual (hold): the program is
//   caught in the middle of a run for as long as the test needs.
// With RECORDS, it does so while answering that request, after reading that
// many records of it. Just before, it writes the request number and on a
// second line its process id (for undying, the child's) to the file
// ZELVARO_DRIVER_HOST_FAULT_MARK names, if set, so a test can wait for the
// moment instead of for a time, and end what is left. On Windows there is no
// undying; a plan the host cannot carry out stops it at its start.
#include <cstdint>
#include <optional>
#include <string>

#include "codedb/host/server.h"

namespace zelvaro::test {

class FaultPlan : public codedb::host::ServerHooks {
 public:
  static FaultPlan FromEnvironment();
  // Whether the variable, when set, names a fault this host can carry out.
  bool Understood() const { return understood_; }

  bool RequestRead(std::string_view payload, codedb::host::ProgramChannel& channel) override;
  void RecordRead() override;

 private:
  enum class How { kSegv, kAbort, kKill, kHang, kUndying, kReply, kNoisy, kHold };
  // Carries out the plan; true when it has answered the request.
  bool Strike(codedb::host::ProgramChannel* channel) const;
  [[noreturn]] void HangForGood() const;
  // Waits until the mark is gone, or a minute has passed.
  void AwaitRelease() const;
  // Tells the test the moment has come, and which process to end afterwards.
  void Mark(long process) const;

  std::uint32_t request_ = 0;
  std::uint32_t records_ = 0;     // read since request at_request_
  std::uint32_t at_request_ = 0;  // 0: never
  std::optional<std::uint32_t> after_records_;
  How how_ = How::kKill;
  bool understood_ = true;
  std::string mark_;
  std::string reply_file_;
  codedb::host::ProgramChannel* channel_ = nullptr;
};

}  // namespace zelvaro::test
