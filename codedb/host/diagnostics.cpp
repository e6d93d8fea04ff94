#include "codedb/host/diagnostics.h"

#include <sqlext.h>

#include <string>

#include "codedb/wire/driver_text.h"

namespace codedb::host {

text::Text ReadDiagnostics(SQLSMALLINT handle_type, SQLHANDLE handle) {
  std::string line;
  // Records are read once each: some drivers misbehave when asked again.
  for (SQLSMALLINT record = 1;; ++record) {
    SQLCHAR state[6] = {};
    SQLINTEGER native = 0;
    SQLCHAR message[1024] = {};
    SQLSMALLINT length = 0;
    const SQLRETURN rc = SQLGetDiagRec(handle_type, handle, record, state, &native, message,
                                       sizeof message, &length);
    if (!SQL_SUCCEEDED(rc)) break;
    if (!line.empty()) line += "; ";
    // Some drivers leave the state empty; a cut message is still terminated.
    const std::string state_text(reinterpret_cast<const char*>(state));
    if (!state_text.empty()) line += "[" + state_text + "] ";
    line += reinterpret_cast<const char*>(message);
  }
  // One line, whatever line ends the driver put into its messages.
  for (char& c : line) {
    if (c == '\n' || c == '\r') c = ' ';
  }
  while (!line.empty() && line.back() == ' ') line.pop_back();
  return wire::FromDriverText(line);
}

}  // namespace codedb::host
