#pragma once
// Turns one cell value into the bytes its column stores. Faults come back as a
// short description ("value too long (300 > 100 characters)"), which the table
// writer prefixes with the table, row and column.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tools/jet4/jet4_format.h"
#include "tools/jet4/writer.h"

namespace jet4 {

using CellFault = std::optional<std::string>;

// Bytes a fixed-size column takes in the row (0 for Yes/No, which lives in the null mask).
std::size_t FixedSize(ColumnType type);
bool IsFixed(ColumnType type);
bool IsLongValue(ColumnType type);
bool IsTextual(ColumnType type);

// Fixed-size columns: writes FixedSize(type) bytes at dst. For Yes/No sets *truth.
CellFault EncodeFixed(const Column& column, const Value& value, std::uint8_t* dst, bool* truth);

// Variable columns: appends the stored bytes, text in the format's form.
CellFault EncodeVariable(const Format& format, const Column& column, const Value& value,
                         std::vector<std::uint8_t>& out);

// Days since 1899-12-30 with the time as a fraction, as OLE dates count them.
CellFault ToOleDate(const DateTime& dt, double* out);

}  // namespace jet4
