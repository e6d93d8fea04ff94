#pragma once
// For tests only: makes the driver host fail on purpose, the way a driver
// can, so the program's handling of it can be tried. Set by the variable
// ZELVARO_DRIVER_HOST_FAULT="N:HOW[:RECORDS]", read by the host alone: on the
// Nth request it reads (counted from 1), the host dies by HOW (segv, abort or
// kill) or hangs (hang); with RECORDS, it does so after reading that many
// records from that request on, for it, ahead or for a later one. Just before,
// it creates the file ZELVARO_DRIVER_HOST_FAULT_MARK names, if set, so a test
// can wait for the moment instead of for a time.
#include <cstdint>
#include <optional>
#include <string>

namespace codedb {

class FaultPlan {
 public:
  static FaultPlan FromEnvironment();

  // A request has been read.
  void RequestRead();
  // A record has been read.
  void RecordRead();

 private:
  enum class How { kSegv, kAbort, kKill, kHang };
  [[noreturn]] void Strike() const;

  std::uint32_t request_ = 0;
  std::uint32_t records_ = 0;     // read since request at_request_
  std::uint32_t at_request_ = 0;  // 0: never
  std::optional<std::uint32_t> after_records_;
  How how_ = How::kKill;
  std::string mark_;
};

}  // namespace codedb
