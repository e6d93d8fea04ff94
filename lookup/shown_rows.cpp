#include "lookup/shown_rows.h"

#include <algorithm>
#include <utility>

namespace lookup {

ShownRows::ShownRows(std::shared_ptr<const ResultStore> store)
    : store_(std::move(store)), shown_{store_->ClearCount(), 0} {}

ShownRows::Step ShownRows::Next(std::size_t most_new) const {
  const StoreExtent stored = store_->Extent();
  if (stored.clears != shown_.clears || stored.rows < shown_.rows) {
    return {true, 0, {stored.clears, std::min(stored.rows, most_new)}};
  }
  const std::size_t rows = shown_.rows + std::min(stored.rows - shown_.rows, most_new);
  return {false, shown_.rows, {stored.clears, rows}};
}

Text ShownRows::Cell(std::size_t row, int column) const {
  if (row >= shown_.rows) return {};
  return store_->CellOfFill(shown_.clears, row, column);
}

}  // namespace lookup
