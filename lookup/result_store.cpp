#include "lookup/result_store.h"

#include <utility>

namespace lookup {

// The sink of one run: forwards to the store, which drops the operations of a
// run that has been superseded.
class ResultStore::RunSink : public ResultSink {
 public:
  RunSink(ResultStore& store, std::uint64_t run) : store_(store), run_(run) {}
  ~RunSink() override { store_.EndRun(run_); }
  void Clear() override { store_.Clear(run_); }
  int AppendRow() override { return store_.AppendRow(run_); }
  void SetCellText(int row, int column, Text text) override {
    store_.SetCellText(run_, row, column, std::move(text));
  }
  bool Superseded() const override { return !store_.IsCurrent(run_); }
  void Finish(RunOutcome outcome) override { store_.Finish(run_, outcome); }

 private:
  ResultStore& store_;
  const std::uint64_t run_;
};

std::unique_ptr<ResultSink> ResultStore::BeginRun() {
  std::lock_guard lock(mutex_);
  outcome_.reset();
  return std::make_unique<RunSink>(*this, ++current_run_);
}

void ResultStore::StopOutcomes() {
  std::lock_guard lock(mutex_);
  outcomes_stopped_ = true;
}

std::size_t ResultStore::RowCount() const {
  std::lock_guard lock(mutex_);
  return rows_.size();
}

Text ResultStore::Cell(std::size_t row, int column) const {
  std::lock_guard lock(mutex_);
  return CellUnderLock(row, column);
}

Text ResultStore::CellOfFill(std::uint64_t clear_count, std::size_t row, int column) const {
  std::lock_guard lock(mutex_);
  if (clear_count != clear_count_) return {};
  return CellUnderLock(row, column);
}

Text ResultStore::CellUnderLock(std::size_t row, int column) const {
  if (row >= rows_.size() || (column != kCodeColumn && column != kNameColumn)) return {};
  return Text(rows_.Cell(row, column));
}

std::uint64_t ResultStore::ClearCount() const {
  std::lock_guard lock(mutex_);
  return clear_count_;
}

StoreExtent ResultStore::Extent() const {
  std::lock_guard lock(mutex_);
  return {clear_count_, rows_.size(), outcome_};
}

void ResultStore::SetChangeListener(std::function<void(StoreChange)> listener) {
  std::lock_guard lock(mutex_);
  listener_ = std::move(listener);
}

void ResultStore::Clear(std::uint64_t run) {
  std::lock_guard lock(mutex_);
  if (run != current_run_) return;
  rows_.Clear();
  ++clear_count_;
  Tell(StoreChange::kRows);
}

int ResultStore::AppendRow(std::uint64_t run) {
  std::lock_guard lock(mutex_);
  if (run != current_run_) return -1;
  const int index = static_cast<int>(rows_.size());
  rows_.AppendEmpty();
  Tell(StoreChange::kRows);
  return index;
}

void ResultStore::SetCellText(std::uint64_t run, int row, int column, Text text) {
  std::lock_guard lock(mutex_);
  if (run != current_run_ || row < 0 || static_cast<std::size_t>(row) >= rows_.size() ||
      (column != kCodeColumn && column != kNameColumn)) {
    return;
  }
  rows_.SetCell(static_cast<std::size_t>(row), column, text);
  Tell(StoreChange::kRows);
}

void ResultStore::Finish(std::uint64_t run, RunOutcome outcome) {
  std::lock_guard lock(mutex_);
  if (run == current_run_ && !outcomes_stopped_) outcome_ = outcome;
}

void ResultStore::EndRun(std::uint64_t run) {
  std::lock_guard lock(mutex_);
  if (run == current_run_) Tell(StoreChange::kRunEnded);
}

bool ResultStore::IsCurrent(std::uint64_t run) const { return run == current_run_; }

void ResultStore::Tell(StoreChange change) {
  if (listener_) listener_(change);
}

}  // namespace lookup
