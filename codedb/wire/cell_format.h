#pragma once
// How a column's values are kept and how a cell travels from the driver host
// to the program: in one form for each kind, whatever C type the driver used.
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace codedb::wire {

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

// A date-time as the driver gives it, in parts.
struct CellDateTime {
  int year = 0;
  int month = 0;
  int day = 0;
  int hour = 0;
  int minute = 0;
  int second = 0;
};
// Held to 1 January 100 .. 31 December 9999.
void AppendDateTime(const CellDateTime& value, std::string& out);

// The size of a cell of a fixed-size form; 0 for text, bytes and kNone.
std::size_t FixedSize(Storage storage);

// A number in its travelling form, from bytes of exactly its size.
template <typename T>
T LoadLittleEndian(std::string_view bytes) {
  std::uint64_t bits = 0;
  for (std::size_t i = 0; i < sizeof(T); ++i) {
    bits |= std::uint64_t{static_cast<unsigned char>(bytes[i])} << (8 * i);
  }
  T value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

// A cell of a record before the program decodes it into a value: as it
// travelled, except that text is in the program's code page by then.
struct Cell {
  Storage storage = Storage::kNone;
  std::string_view bytes;
  bool is_null = true;
};

}  // namespace codedb::wire
