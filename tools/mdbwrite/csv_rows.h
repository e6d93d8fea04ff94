#pragma once
// The records of a CSV after its header, turned into the rows of a table.
#include <cstddef>
#include <optional>
#include <vector>

#include "tools/mdbwrite/csv_reader.h"
#include "tools/mdbwrite/input.h"

namespace mdbwrite {

// For each of the table's columns, the CSV column that holds it; none
// leaves the cell empty text.
using ColumnSources = std::vector<std::optional<std::size_t>>;

// Converts the records after the header (records.front()) into rows of
// input's table, whose columns are set, noting each field's line. Every
// record has the header's number of fields. Throws InputError.
void AddRows(const std::vector<CsvRecord>& records, const ColumnSources& sources, Input& input);

}  // namespace mdbwrite
