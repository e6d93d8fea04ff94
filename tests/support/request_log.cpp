#include "tests/support/request_log.h"

#include <cstdio>
#include <cstdlib>

namespace zelvaro::test {

RequestLog::RequestLog(codedb::host::ServerHooks& next) : next_(next) {
  if (const char* path = std::getenv("ZELVARO_DRIVER_HOST_REQUEST_LOG")) path_ = path;
}

bool RequestLog::RequestRead(std::string_view payload, codedb::host::ProgramChannel& channel) {
  if (!path_.empty()) {
    // Appended and closed at once: a host killed later leaves every line.
    if (std::FILE* file = std::fopen(path_.c_str(), "ab")) {
      std::fwrite(payload.data(), 1, payload.size(), file);
      std::fputc('\n', file);
      std::fclose(file);
    }
  }
  return next_.RequestRead(payload, channel);
}

void RequestLog::RecordRead() { next_.RecordRead(); }

}  // namespace zelvaro::test
