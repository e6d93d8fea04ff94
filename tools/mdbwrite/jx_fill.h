#pragma once
// Filling the code table's jx (the search text) with the pinyin initials of
// its name1, where the site typed none.
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "tools/initials/readings.h"
#include "tools/jet4/writer.h"

namespace mdbwrite {

enum class JxFill {
  kEmpty,  // fill empty jx cells (empty text and NULL alike); a typed jx wins
  kOff,    // leave jx as the CSV has it
  kAll,    // fill every row, over what was typed
};

// Whether the fill has any row to fill, and so needs the readings.
bool WantsReadings(const jet4::Table& code_table, JxFill mode);

// Something to tell about a row's fill: at a character of its name1 (its
// index in characters) or, without one, at the row.
struct JxNote {
  std::size_t row;
  std::optional<std::size_t> name_index;
  std::string message;
};

struct JxFillResult {
  std::size_t filled = 0;       // rows whose jx was filled
  std::size_t unread_rows = 0;  // of them, rows with characters that gave no initial
  std::vector<JxNote> notes;    // in row order
};

// Fills jx of a table with the code table's columns as mode says. Initials
// longer than jx holds are cut to fit, with a note.
JxFillResult FillJx(jet4::Table& code_table, JxFill mode, const initials::Readings& readings);

}  // namespace mdbwrite
