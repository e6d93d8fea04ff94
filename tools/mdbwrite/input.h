#pragma once
// What mdbwrite writes, and the fault it reports at a line of the CSV.
#include <cstddef>
#include <string>
#include <vector>

#include "tools/jet4/writer.h"

namespace mdbwrite {

// The table to write; for a CSV also where each field stood, so a cell the
// writer refuses is reported at its line.
struct Input {
  jet4::Table table;
  std::string file;                             // the CSV as named, empty when generated
  std::vector<std::vector<std::size_t>> lines;  // by row, then column
};

// A fault in the CSV text, located by its line; the caller adds the file name.
struct InputError {
  std::size_t line;
  std::string message;
};

}  // namespace mdbwrite
