#include "lookup/result_store.h"

#include <utility>

namespace lookup {

// The sink of one run: forwards to the store, which drops the operations of a
// run that has been superseded.
class ResultStore::RunSink : public ResultSink {
 public:
  RunSink(ResultStore& store, std::uint64_t run) : store_(store), run_(run) {}
  void Clear() override { store_.Clear(run_); }
  int AppendRow() override { return store_.AppendRow(run_); }
  void SetCellText(int row, int column, Text text) override {
    store_.SetCellText(run_, row, column, std::move(text));
  }
  bool Superseded() const override { return !store_.IsCurrent(run_); }

 private:
  ResultStore& store_;
  const std::uint64_t run_;
};

std::unique_ptr<ResultSink> ResultStore::BeginRun() {
  std::lock_guard lock(mutex_);
  return std::make_unique<RunSink>(*this, ++current_run_);
}

std::size_t ResultStore::RowCount() const {
  std::lock_guard lock(mutex_);
  return rows_.size();
}

Text ResultStore::Cell(std::size_t row, int column) const {
  std::lock_guard lock(mutex_);
  if (row >= rows_.size()) return {};
  if (column == kCodeColumn) return rows_[row].code;
  if (column == kNameColumn) return rows_[row].name;
  return {};
}

std::uint64_t ResultStore::ClearCount() const {
  std::lock_guard lock(mutex_);
  return clear_count_;
}

void ResultStore::SetChangeListener(std::function<void()> listener) {
  std::lock_guard lock(listener_mutex_);
  listener_ = std::move(listener);
}

void ResultStore::Clear(std::uint64_t run) {
  {
    std::lock_guard lock(mutex_);
    if (run != current_run_) return;
    rows_.clear();
    ++clear_count_;
  }
  Changed();
}

int ResultStore::AppendRow(std::uint64_t run) {
  int index;
  {
    std::lock_guard lock(mutex_);
    if (run != current_run_) return -1;
    index = static_cast<int>(rows_.size());
    rows_.emplace_back();
  }
  Changed();
  return index;
}

void ResultStore::SetCellText(std::uint64_t run, int row, int column, Text text) {
  {
    std::lock_guard lock(mutex_);
    if (run != current_run_ || row < 0 || static_cast<std::size_t>(row) >= rows_.size()) {
      return;
    }
    if (column == kCodeColumn) {
      rows_[row].code = std::move(text);
    } else if (column == kNameColumn) {
      rows_[row].name = std::move(text);
    } else {
      return;
    }
  }
  Changed();
}

bool ResultStore::IsCurrent(std::uint64_t run) const {
  std::lock_guard lock(mutex_);
  return run == current_run_;
}

void ResultStore::Changed() {
  std::lock_guard lock(listener_mutex_);
  if (listener_) listener_();
}

}  // namespace lookup
