#pragma once
// The rows of the result list, safe to fill from any thread and to read from
// the window's thread. The newest run owns the list: starting a run supersedes
// every older one, whose later operations are dropped, so the list never holds
// a mixture of two runs.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

#include "lookup/packed_rows.h"
#include "lookup/result_sink.h"

namespace lookup {

// How far the store has got: its clear count, its row count and, once the
// current run has finished, how it ended, taken together.
struct StoreExtent {
  std::uint64_t clears = 0;
  std::size_t rows = 0;
  std::optional<RunOutcome> outcome;
  bool operator==(const StoreExtent&) const = default;
};

// What a store's listener is told.
enum class StoreChange {
  kRows,      // rows or cells of the current run changed
  kRunEnded,  // the current run has finished: nothing more is coming from it
};

class ResultStore {
 public:
  // Supersedes every running run and returns the sink of the new one.
  std::unique_ptr<ResultSink> BeginRun();
  // For a window that goes: runs go on as before, but from now on none says
  // how it ended, since one cut short by the close is not the list's last word.
  void StopOutcomes();

  // Reading side. Cell() of a row or column that does not exist is empty text.
  std::size_t RowCount() const;
  Text Cell(std::size_t row, int column) const;
  // Grows by one on every Clear, so a reader can tell a refill from an append.
  std::uint64_t ClearCount() const;
  StoreExtent Extent() const;
  // Cell() of the fill that followed the clear_count-th Clear: empty text once
  // the store has been cleared again, so a row that is gone is never read as
  // the row that took its place.
  Text CellOfFill(std::uint64_t clear_count, std::size_t row, int column) const;

  // Called after every change that took effect, and when the current run's
  // sink is destroyed, on the thread that did it, under the store's lock: it
  // must be quick and must not call the store. May be replaced or cleared at
  // any time; once this returns, the old listener is not running and is
  // never called again.
  void SetChangeListener(std::function<void(StoreChange)> listener);

 private:
  class RunSink;
  void Clear(std::uint64_t run);
  int AppendRow(std::uint64_t run);  // -1 when the run is superseded
  void SetCellText(std::uint64_t run, int row, int column, Text text);
  void Finish(std::uint64_t run, RunOutcome outcome);
  void EndRun(std::uint64_t run);
  bool IsCurrent(std::uint64_t run) const;
  Text CellUnderLock(std::size_t row, int column) const;
  void Tell(StoreChange change);

  mutable std::mutex mutex_;
  // The run whose operations take effect; written under the lock, read
  // without it by a run asking whether it is still current.
  std::atomic<std::uint64_t> current_run_ = 0;
  std::uint64_t clear_count_ = 0;
  PackedRows rows_;
  // How the current run ended; none while it runs.
  std::optional<RunOutcome> outcome_;
  bool outcomes_stopped_ = false;
  std::function<void(StoreChange)> listener_;
};

}  // namespace lookup
