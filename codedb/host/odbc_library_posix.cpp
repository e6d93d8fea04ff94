#include "codedb/host/odbc_library.h"

namespace codedb::host {

// Linked, and so loaded with the host.
text::Text LoadOdbcLibrary() { return {}; }

}  // namespace codedb::host
