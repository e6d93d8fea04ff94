#pragma once
// For tests only: the test host writes every request it reads to the file
// ZELVARO_DRIVER_HOST_REQUEST_LOG names, one per line, so an end-to-end test
// can tell a search that never reached the driver from one whose rows the
// window lost.
#include <string>
#include <string_view>

#include "codedb/host/server.h"

namespace zelvaro::test {

class RequestLog : public codedb::host::ServerHooks {
 public:
  // Passes every call on to `next` after logging it.
  explicit RequestLog(codedb::host::ServerHooks& next);

  bool RequestRead(std::string_view payload, codedb::host::ProgramChannel& channel) override;
  void RecordRead() override;

 private:
  codedb::host::ServerHooks& next_;
  std::string path_;  // empty: not logging
};

}  // namespace zelvaro::test
