#include "codedb/diagnostics.h"

#include <sqlext.h>

#include <string>

#include "codedb/driver_text.h"

namespace codedb {

text::Text ReadDiagnostics(SQLSMALLINT handle_type, SQLHANDLE handle) {
  std::string utf8;
  // Records are read once each: some drivers misbehave when asked again.
  for (SQLSMALLINT record = 1;; ++record) {
    SQLCHAR state[6] = {};
    SQLINTEGER native = 0;
    SQLCHAR message[1024] = {};
    SQLSMALLINT length = 0;
    const SQLRETURN rc = SQLGetDiagRec(handle_type, handle, record, state, &native, message,
                                       sizeof message, &length);
    if (!SQL_SUCCEEDED(rc)) break;
    if (!utf8.empty()) utf8 += "; ";
    // Some drivers leave the state empty; a cut message is still terminated.
    const std::string state_text(reinterpret_cast<const char*>(state));
    if (!state_text.empty()) utf8 += "[" + state_text + "] ";
    utf8 += reinterpret_cast<const char*>(message);
  }
  // One line, whatever line ends the driver put into its messages.
  for (char& c : utf8) {
    if (c == '\n' || c == '\r') c = ' ';
  }
  while (!utf8.empty() && utf8.back() == ' ') utf8.pop_back();
  return FromDriverText(utf8);
}

}  // namespace codedb
