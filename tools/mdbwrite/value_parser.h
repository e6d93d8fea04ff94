#pragma once
// Column types as written on the command line, and CSV fields turned into cells.
#include <optional>
#include <string>
#include <string_view>

#include "tools/jet4/writer.h"
#include "tools/mdbwrite/csv_reader.h"

namespace mdbwrite {

// Parses text(N), memo, byte, integer, long, single, double, datetime, yesno,
// binary(N) or ole (case-insensitive). Returns nullopt for anything else.
std::optional<jet4::Column> ParseColumnType(std::string_view type_text);

// Converts a field for the column: an empty unquoted field is NULL, a quoted
// one is the empty value. On a fault returns false and sets *fault.
bool ParseCell(const jet4::Column& column, const CsvField& field, jet4::Value* out,
               std::string* fault);

}  // namespace mdbwrite
