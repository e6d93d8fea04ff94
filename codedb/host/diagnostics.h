#pragma once
// The driver's own account of a failed call.
#include <sql.h>

#include "text/text.h"

namespace codedb::host {

// Every diagnostic record of the handle, read once, as "[SQLSTATE] message"
// joined by "; ". Empty when the driver left none.
text::Text ReadDiagnostics(SQLSMALLINT handle_type, SQLHANDLE handle);

}  // namespace codedb::host
