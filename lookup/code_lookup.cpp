#include "lookup/code_lookup.h"

#include <utility>

#include "codedb/codedb.h"
#include "lookup/loader.h"
#include "lookup/worker.h"

namespace lookup {

class CodeLookup::Database : public codedb::CodeDatabase {};

CodeLookup::CodeLookup(Text database_path, std::shared_ptr<ResultStore> results)
    : database_(std::make_shared<Database>()),
      results_(std::move(results)),
      running_workers_(std::make_shared<std::atomic<int>>(0)),
      first_frame_(std::make_shared<Gate>()) {
  opened_ = database_->OpenAccessFile(database_path, true, true);
  if (!opened_) open_failure_ = "cannot open " + database_path + ": " + database_->LastError();
}

CodeLookup::~CodeLookup() { Close(); }

void CodeLookup::StartStartupLoad() {
  StartWorkerRun([first_frame = first_frame_](codedb::CodeDatabase& db, ResultSink& sink) {
    first_frame->Wait(kFirstFrameWait);
    // A search started meanwhile owns the list: there is nothing to read for it.
    if (!sink.Superseded()) LoadAll(db, sink);
  });
}

void CodeLookup::FirstFrameOut() { first_frame_->Open(); }

void CodeLookup::SearchHere(SearchTextSource& search_box) {
  const std::unique_ptr<ResultSink> sink = results_->BeginRun();
  Search(*database_, *sink, search_box);
}

void CodeLookup::SearchOnWorker(Text text) {
  StartWorkerRun([text = std::move(text)](codedb::CodeDatabase& db, ResultSink& sink) {
    FixedSearchText source(text);
    Search(db, sink, source);
  });
}

Text CodeLookup::CopyText(const ShownRows& shown, std::optional<int> row, int column) const {
  if (!row || *row < 0) return {};
  return shown.Cell(static_cast<std::size_t>(*row), column);
}

void CodeLookup::Close() {
  results_->StopOutcomes();
  first_frame_->Open();
  database_->CloseDatabase();
}

bool CodeLookup::IsOpen() const { return database_->Connected(); }

template <typename Routine>
void CodeLookup::StartWorkerRun(Routine routine) {
  running_workers_->fetch_add(1);
  const bool started = StartRun(database_, results_,
                                [routine = std::move(routine), running = running_workers_](
                                    codedb::CodeDatabase& db, ResultSink& sink) {
                                  routine(db, sink);
                                  running->fetch_sub(1);
                                });
  if (!started) running_workers_->fetch_sub(1);
}

}  // namespace lookup
