#include "lookup/worker.h"

#include <system_error>
#include <thread>
#include <utility>

namespace lookup {
namespace {

// What a run holds on to; members go in reverse order, the sink before its store.
struct Run {
  std::shared_ptr<codedb::CodeDatabase> database;
  std::shared_ptr<ResultStore> store;
  std::unique_ptr<ResultSink> sink;
};

}  // namespace

bool StartWorker(std::function<void()> job) {
  try {
    std::thread(std::move(job)).detach();
    return true;
  } catch (const std::system_error&) {
    return false;
  }
}

bool StartRun(std::shared_ptr<codedb::CodeDatabase> database, std::shared_ptr<ResultStore> store,
              LoaderJob routine) {
  std::unique_ptr<ResultSink> sink = store->BeginRun();
  auto run = std::make_shared<Run>(Run{std::move(database), std::move(store), std::move(sink)});
  return StartWorker([run = std::move(run), routine = std::move(routine)] {
    routine(*run->database, *run->sink);
  });
}

}  // namespace lookup
