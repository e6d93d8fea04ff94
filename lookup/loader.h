#pragma once
// The result loader: fills the result list from one statement, a row per
// record, and tells the list how the run ended.
#include "codedb/codedb.h"
#include "lookup/result_sink.h"
#include "lookup/search_text.h"

namespace lookup {

// The load-all routine: every record of the code table, in recordset order.
void LoadAll(codedb::CodeDatabase& db, ResultSink& sink);
// The search routine: the records whose name1 or jx contains the search text.
// The text is read once for each of the statement's two places, as the search
// box would be read for each.
void Search(codedb::CodeDatabase& db, ResultSink& sink, SearchTextSource& search_text);

}  // namespace lookup
