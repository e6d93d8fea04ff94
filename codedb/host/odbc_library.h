#pragma once
// The ODBC driver manager the host calls. On Windows it is loaded at start
// from the system folder and its functions are found by name (ODBC32.dll is no
// known DLL, so an import of it would be looked for in the program's folder
// first); the host's ODBC calls reach it unchanged. Elsewhere the host links it.
#include "text/text.h"

namespace codedb::host {

// Makes the driver manager ready; empty when it is, else why the host cannot
// work. Call once, before any ODBC call.
text::Text LoadOdbcLibrary();

}  // namespace codedb::host
