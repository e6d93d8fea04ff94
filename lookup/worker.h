#pragma once
// A window's loader runs in the background: plain detached threads, never
// joined, so the window's thread never waits for one.
#include <functional>
#include <memory>

#include "codedb/codedb.h"
#include "lookup/result_sink.h"
#include "lookup/result_store.h"

namespace lookup {

// Starts job on a new detached thread. False when the thread could not be
// started; the job has then not run and never will.
bool StartWorker(std::function<void()> job);

// What a run does: reads from the database into the sink it is given.
using LoaderJob = std::function<void(codedb::CodeDatabase&, ResultSink&)>;

// Begins a run of store now, on the caller's thread, so that the newest
// trigger owns the list, and runs routine into it on a worker, which keeps
// the database and the store alive until it is done. False as StartWorker.
bool StartRun(std::shared_ptr<codedb::CodeDatabase> database, std::shared_ptr<ResultStore> store,
              LoaderJob routine);

}  // namespace lookup
