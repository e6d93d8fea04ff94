#pragma once
// What the main window does below its toolkit, once for both windows: it owns
// the code database for the window, loads every code at start once the
// window's first frame is out, runs the searches into the window's result
// store, says which text a click on the list copies, and counts its workers.
// The window keeps its toolkit's part: the controls and their events, the
// boxes, the clipboard and the list's view.
#include <atomic>
#include <chrono>
#include <memory>
#include <optional>

#include "lookup/gate.h"
#include "lookup/result_store.h"
#include "lookup/search_text.h"
#include "lookup/shown_rows.h"

namespace lookup {

class CodeLookup {
 public:
  // How long the start-up load waits for the window's first frame at most,
  // should the window not be drawn at all.
  static constexpr std::chrono::milliseconds kFirstFrameWait{1000};

  // Opens the code table at database_path now, read-only and without
  // prompting; every run fills results.
  CodeLookup(Text database_path, std::shared_ptr<ResultStore> results);
  ~CodeLookup();  // as Close
  CodeLookup(const CodeLookup&) = delete;
  CodeLookup& operator=(const CodeLookup&) = delete;

  bool Opened() const { return opened_; }
  // Why the open failed, in one line: "cannot open <path>: <the driver's
  // words>"; empty when it did not fail.
  const Text& OpenFailure() const { return open_failure_; }

  // Starts the load of every code on a worker, also when the open failed (it
  // then clears the list and finds nothing). The load reads nothing until the
  // window's first frame is out, or kFirstFrameWait has passed: a load reading
  // meanwhile takes processor time that frame needs, and its rows would only
  // be drawn in the next frame anyway.
  void StartStartupLoad();
  // The window's first frame is out: a held start-up load goes.
  void FirstFrameOut();
  // Whether the start-up load waits for the first frame now.
  bool StartupLoadHeld() const { return first_frame_->HasWaiter(); }

  // Enter: searches for the search box's text on the caller's thread, reading
  // it afresh for each place of the statement, and returns once the rows are
  // in the results.
  void SearchHere(SearchTextSource& search_box);
  // The query button: searches for text on a worker and returns at once.
  void SearchOnWorker(Text text);

  // The text a click on row (none: no row is selected) copies from column of
  // a view that shows shown: empty for no row, for a row the view does not
  // show, and for a row of a fill that a newer run has cleared away.
  Text CopyText(const ShownRows& shown, std::optional<int> row, int column) const;

  // Workers started here that have not finished yet.
  int RunningWorkers() const { return running_workers_->load(); }

  // The window goes: no run says how it ended any more, the database closes
  // under any worker still reading (it then finds its recordset at its end),
  // and a held start-up load goes at once, so that no worker waits on past
  // the window.
  void Close();

  // Whether the connection the runs read is open: from a successful open
  // until Close.
  bool IsOpen() const;

 private:
  // The connection, known here by a name of lookup's own so that a window
  // sees no database type (code_lookup.cpp).
  class Database;

  // `routine` is a LoaderJob (worker.h).
  template <typename Routine>
  void StartWorkerRun(Routine routine);

  // Shared with the workers, which may read on after the window has gone.
  std::shared_ptr<Database> database_;
  std::shared_ptr<ResultStore> results_;
  std::shared_ptr<std::atomic<int>> running_workers_;
  // Opens once the first frame is out; the start-up load waits at it.
  std::shared_ptr<Gate> first_frame_;
  bool opened_ = false;
  Text open_failure_;
};

}  // namespace lookup
