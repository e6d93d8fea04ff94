#pragma once
// The row rule: what the current record shows in the result list. In two steps
// because the loader shows the code before it reads the name. Both end the
// program with the runtime error stop when a column does not hold text.
#include "codedb/codedb.h"
#include "lookup/runtime_error.h"

namespace lookup {

// The display code: bm, followed by fm when fm is not empty.
Text ReadDisplayCode(codedb::CodeDatabase& db, codedb::RecordsetHandle handle, Routine routine);
// The name: name1.
Text ReadName(codedb::CodeDatabase& db, codedb::RecordsetHandle handle, Routine routine);

}  // namespace lookup
