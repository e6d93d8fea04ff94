#include "lookup/early_start.h"

#include "codedb/codedb.h"

namespace lookup {

void StartDriverEarly() { codedb::StartDriverEarly(); }

void OpenEarly(const text::Text& path) { codedb::OpenEarly(path); }

}  // namespace lookup
