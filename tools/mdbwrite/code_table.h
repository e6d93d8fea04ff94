#pragma once
// The code table Zelvaro reads: table babm and its four text columns.
#include <cstddef>
#include <vector>

#include "tools/jet4/writer.h"

namespace mdbwrite {

inline constexpr const char* kCodeTableName = "babm";

// The columns' places in CodeTableColumns().
inline constexpr std::size_t kBmColumn = 0, kFmColumn = 1, kName1Column = 2, kJxColumn = 3;

// bm (the code), fm (a suffix to it), name1 (the disease name) and jx (the
// second search text, pinyin initials), in that order.
inline std::vector<jet4::Column> CodeTableColumns() {
  using T = jet4::ColumnType;
  return {{"bm", T::Text, 20}, {"fm", T::Text, 10}, {"name1", T::Text, 100}, {"jx", T::Text, 50}};
}

}  // namespace mdbwrite
