#include "lookup/loader.h"

#include "lookup/row_rule.h"
#include "lookup/statements.h"

namespace lookup {
namespace {

// Appends a row per record until the recordset ends or a newer run takes over.
void FillRows(codedb::CodeDatabase& db, codedb::RecordsetHandle handle, ResultSink& sink,
              Routine routine) {
  while (!sink.Superseded() && !db.IsEOF(handle)) {
    const int row = sink.AppendRow();
    sink.SetCellText(row, kCodeColumn, ReadDisplayCode(db, handle, routine));
    sink.SetCellText(row, kNameColumn, ReadName(db, handle, routine));
    db.MoveNext(handle);
  }
}

// How the run whose recordset that is (0: OpenTable failed so) ended.
RunOutcome OutcomeOf(codedb::CodeDatabase& db, codedb::RecordsetHandle handle,
                     codedb::OpenFailure open_failure) {
  if (handle == 0) {
    return open_failure == codedb::OpenFailure::kRejected ? RunOutcome::kStatementRejected
                                                          : RunOutcome::kDriverFailed;
  }
  return db.ReadFailed(handle) ? RunOutcome::kDriverFailed : RunOutcome::kWhole;
}

// Closes only the run's own recordset: closing "every recordset" after a
// failed open would cut short another run that is filling the list.
void CloseOwnRecordset(codedb::CodeDatabase& db, codedb::RecordsetHandle handle) {
  if (handle != 0) db.CloseTable(handle);
}

}  // namespace

void LoadAll(codedb::CodeDatabase& db, ResultSink& sink) {
  codedb::OpenFailure open_failure;
  const codedb::RecordsetHandle handle = db.OpenTable(LoadAllStatement(), open_failure);
  db.MoveFirst(handle);
  sink.Clear();
  FillRows(db, handle, sink, Routine::LoadAll);
  const RunOutcome outcome = OutcomeOf(db, handle, open_failure);
  CloseOwnRecordset(db, handle);
  sink.Finish(outcome);
}

void Search(codedb::CodeDatabase& db, ResultSink& sink, SearchTextSource& search_text) {
  sink.Clear();
  // Read for each of the statement's two places, like the box it stands for;
  // a run started with Enter holds the window's thread, so both reads agree.
  const Text first = search_text.SearchText();
  const Text second = search_text.SearchText();
  codedb::OpenFailure open_failure;
  const codedb::RecordsetHandle handle = db.OpenTable(SearchStatement(first, second), open_failure);
  db.MoveFirst(handle);
  FillRows(db, handle, sink, Routine::Search);
  const RunOutcome outcome = OutcomeOf(db, handle, open_failure);
  CloseOwnRecordset(db, handle);
  sink.Finish(outcome);
}

}  // namespace lookup
