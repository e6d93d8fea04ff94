#pragma once
// A cell as the link hands it over, decoded into the value the program reads.
#include "codedb/field_value.h"
#include "codedb/wire/cell_format.h"

namespace codedb {

// The value of a cell: the zero of its kind for NULL, empty text for a kNone
// column, and the zero too for bytes that do not have the form's size.
FieldValue DecodeCell(const wire::Cell& cell);

}  // namespace codedb
