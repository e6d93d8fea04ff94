#pragma once
// What a result store lists, as rows to compare with the driver's.
#include <vector>

#include "lookup/result_store.h"
#include "tests/support/code_table.h"

namespace zelvaro::test {

inline std::vector<CodeAndName> Listed(const lookup::ResultStore& store) {
  std::vector<CodeAndName> rows;
  for (std::size_t i = 0; i < store.RowCount(); ++i) {
    rows.emplace_back(text::ToUtf8(store.Cell(i, lookup::kCodeColumn)),
                      text::ToUtf8(store.Cell(i, lookup::kNameColumn)));
  }
  return rows;
}

}  // namespace zelvaro::test
