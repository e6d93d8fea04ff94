#pragma once
// What a view of a ResultStore shows, and what to tell it next to bring it up
// to the store. Loader runs fill the store from any thread; the view learns of
// a new fill, or of rows appended to the one it shows, on the window's thread,
// a block at a time. Window's thread only.
#include <cstddef>
#include <limits>
#include <memory>
#include <optional>

#include "lookup/result_store.h"

namespace lookup {

class ShownRows {
 public:
  // What to tell the view next.
  struct Step {
    bool new_fill = false;      // the store was cleared since: the view starts afresh
    std::size_t first_new = 0;  // rows from here on are new to the view
    StoreExtent shown;          // what the view shows once told
  };

  explicit ShownRows(std::shared_ptr<const ResultStore> store);

  // At most most_new rows new to the view. Rows of the fill shown before
  // first_new are not new, but the last of them may have had its cells
  // filled since the view was told of it.
  Step Next(std::size_t most_new = std::numeric_limits<std::size_t>::max()) const;
  // The view has been told of step. Take every step, also one that brings
  // no rows, so that the view learns how a run ended.
  void Take(const Step& step) { shown_ = step.shown; }
  // Whether step is where the view learns how the run it shows ended.
  bool TellsOutcome(const Step& step) const {
    return step.shown.outcome && step.shown.outcome != shown_.outcome;
  }

  std::size_t Rows() const { return shown_.rows; }
  // How the run whose rows the view shows ended, once it has and the view
  // shows all of them; none before.
  std::optional<RunOutcome> Outcome() const { return shown_.outcome; }
  // Whether the view shows everything the store holds now.
  bool UpToDate() const { return store_->Extent() == shown_; }
  // The text of a cell the view shows; empty for any other row or column,
  // and for every row of a fill the store no longer holds.
  Text Cell(std::size_t row, int column) const;

 private:
  std::shared_ptr<const ResultStore> store_;
  StoreExtent shown_;
};

}  // namespace lookup
