#include "lookup/shown_rows.h"

#include <algorithm>
#include <utility>

namespace lookup {

ShownRows::ShownRows(std::shared_ptr<const ResultStore> store)
    : store_(std::move(store)), shown_{store_->ClearCount(), 0, std::nullopt} {}

ShownRows::Step ShownRows::Next(std::size_t most_new) const {
  const StoreExtent stored = store_->Extent();
  const bool new_fill = stored.clears != shown_.clears || stored.rows < shown_.rows;
  const std::size_t first_new = new_fill ? 0 : shown_.rows;
  const std::size_t rows = first_new + std::min(stored.rows - first_new, most_new);
  // How the run ended shows only with all its rows.
  const std::optional<RunOutcome> outcome =
      rows == stored.rows ? stored.outcome : std::optional<RunOutcome>();
  return {new_fill, first_new, {stored.clears, rows, outcome}};
}

Text ShownRows::Cell(std::size_t row, int column) const {
  if (row >= shown_.rows) return {};
  return store_->CellOfFill(shown_.clears, row, column);
}

}  // namespace lookup
