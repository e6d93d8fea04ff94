#pragma once
// The rows of the result list, safe to fill from any thread and to read from
// the window's thread. The newest run owns the list: starting a run supersedes
// every older one, whose later operations are dropped, so the list never holds
// a mixture of two runs.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "lookup/loader.h"

namespace lookup {

class ResultStore {
 public:
  // Supersedes every running run and returns the sink of the new one.
  std::unique_ptr<ResultSink> BeginRun();

  // Reading side. Cell() of a row or column that does not exist is empty text.
  std::size_t RowCount() const;
  Text Cell(std::size_t row, int column) const;
  // Grows by one on every Clear, so a reader can tell a refill from an append.
  std::uint64_t ClearCount() const;

  // Called, outside the store's lock, after every change that took effect.
  void SetChangeListener(std::function<void()> listener);

 private:
  class RunSink;
  bool Clear(std::uint64_t run);
  int AppendRow(std::uint64_t run);
  bool SetCellText(std::uint64_t run, int row, int column, const Text& text);
  bool IsCurrent(std::uint64_t run) const;
  void Changed();

  mutable std::mutex mutex_;
  std::uint64_t current_run_ = 0;  // the run whose operations take effect
  std::uint64_t clear_count_ = 0;
  std::vector<ResultRow> rows_;
  std::function<void()> listener_;  // set before any run starts
};

}  // namespace lookup
