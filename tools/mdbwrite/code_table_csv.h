#pragma once
// A site's code table from its CSV: which CSV column holds each of the code
// table's columns, by the header's own names or as --column names them, and
// the rows in the code table's column order.
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "tools/mdbwrite/csv_reader.h"
#include "tools/mdbwrite/input.h"

namespace mdbwrite {

// --column COLUMN=HEADER as given: a code table column and a header name.
using ColumnNames = std::vector<std::pair<std::string, std::string>>;

// Fills input's table (its name set already) with the code table's columns
// and one row a record after the header (records.front()). Without named
// columns the header names bm and name1 and may name fm and jx; with them,
// the named header columns are read and the others ignored. A missing fm or
// jx is empty text. Returns the CSV column that holds name1. Throws InputError.
std::size_t AddCodeTableRows(const std::vector<CsvRecord>& records, const ColumnNames& named,
                             Input& input);

}  // namespace mdbwrite
