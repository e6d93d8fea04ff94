#pragma once
// How a column's values are kept and how a cell travels from the driver host
// to the program: in one form for each kind, whatever C type the driver used.
#include <cstdint>
#include <string>
#include <string_view>

#include "codedb/field_value.h"

namespace codedb {

// Follows the column's SQL type.
enum class Storage : std::uint8_t {
  kBool,
  kByte,
  kShort,
  kInt,
  kFloat,
  kDouble,
  kDateTime,
  kText,
  kBytes,
  kNone
};

// The travelling forms, little-endian: a truth value and a byte as 1 byte, a
// short as 2, an int and a float as 4, a double as 8; a date-time as the year
// in 2 bytes and month, day, hour, minute, second in 1 each; text in the
// driver's own encoding, converted on arrival, so the host, busy with the
// driver, does not convert too; bytes as they are. A kNone cell never
// travels: it is NULL.
void AppendBool(bool value, std::string& out);
void AppendByte(std::uint8_t value, std::string& out);
void AppendShort(std::int16_t value, std::string& out);
void AppendInt(std::int32_t value, std::string& out);
void AppendFloat(float value, std::string& out);
void AppendDouble(double value, std::string& out);
// Held to 1 January 100 .. 31 December 9999.
void AppendDateTime(const DateTime& value, std::string& out);

// The value of a cell: the zero of its kind for NULL, empty text for a kNone
// column, and the zero too for bytes that do not have the form's size.
FieldValue DecodeCell(Storage storage, std::string_view bytes, bool is_null);

}  // namespace codedb
