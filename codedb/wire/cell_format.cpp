#include "codedb/wire/cell_format.h"

#include <cstring>

namespace codedb::wire {
namespace {

template <typename T>
void AppendLittleEndian(T value, std::string& out) {
  std::uint64_t bits = 0;
  std::memcpy(&bits, &value, sizeof value);
  for (std::size_t i = 0; i < sizeof value; ++i) out += static_cast<char>(bits >> (8 * i));
}

constexpr std::size_t kDateTimeSize = 7;

}  // namespace

void AppendBool(bool value, std::string& out) { out += static_cast<char>(value ? 1 : 0); }
void AppendByte(std::uint8_t value, std::string& out) { out += static_cast<char>(value); }
void AppendShort(std::int16_t value, std::string& out) { AppendLittleEndian(value, out); }
void AppendInt(std::int32_t value, std::string& out) { AppendLittleEndian(value, out); }
void AppendFloat(float value, std::string& out) { AppendLittleEndian(value, out); }
void AppendDouble(double value, std::string& out) { AppendLittleEndian(value, out); }

void AppendDateTime(const CellDateTime& value, std::string& out) {
  CellDateTime held = value;
  if (value.year < 100) held = {100, 1, 1, 0, 0, 0};
  if (value.year > 9999) held = {9999, 12, 31, 23, 59, 59};
  AppendLittleEndian(static_cast<std::uint16_t>(held.year), out);
  for (int part : {held.month, held.day, held.hour, held.minute, held.second}) {
    out += static_cast<char>(part);
  }
}

std::size_t FixedSize(Storage storage) {
  switch (storage) {
    case Storage::kBool:
    case Storage::kByte:
      return 1;
    case Storage::kShort:
      return 2;
    case Storage::kInt:
    case Storage::kFloat:
      return 4;
    case Storage::kDouble:
      return 8;
    case Storage::kDateTime:
      return kDateTimeSize;
    case Storage::kText:
    case Storage::kBytes:
    case Storage::kNone:
      break;
  }
  return 0;
}

}  // namespace codedb::wire
