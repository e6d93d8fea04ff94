#include "codedb/cell_format.h"

#include <cstring>

#include "codedb/driver_text.h"

namespace codedb {
namespace {

template <typename T>
void AppendLittleEndian(T value, std::string& out) {
  std::uint64_t bits = 0;
  std::memcpy(&bits, &value, sizeof value);
  for (std::size_t i = 0; i < sizeof value; ++i) out += static_cast<char>(bits >> (8 * i));
}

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

constexpr std::size_t kDateTimeSize = 7;

FieldValue ZeroOf(Storage storage) {
  switch (storage) {
    case Storage::kBool:
      return false;
    case Storage::kByte:
      return std::uint8_t{0};
    case Storage::kShort:
      return std::int16_t{0};
    case Storage::kInt:
      return std::int32_t{0};
    case Storage::kFloat:
      return 0.0f;
    case Storage::kDouble:
      return 0.0;
    case Storage::kDateTime:
      return DateTime{};
    case Storage::kBytes:
      return Bytes{};
    case Storage::kText:
    case Storage::kNone:
      break;
  }
  return Text{};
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

}  // namespace

void AppendBool(bool value, std::string& out) { out += static_cast<char>(value ? 1 : 0); }
void AppendByte(std::uint8_t value, std::string& out) { out += static_cast<char>(value); }
void AppendShort(std::int16_t value, std::string& out) { AppendLittleEndian(value, out); }
void AppendInt(std::int32_t value, std::string& out) { AppendLittleEndian(value, out); }
void AppendFloat(float value, std::string& out) { AppendLittleEndian(value, out); }
void AppendDouble(double value, std::string& out) { AppendLittleEndian(value, out); }

void AppendDateTime(const DateTime& value, std::string& out) {
  DateTime held = value;
  if (value.year < 100) held = {100, 1, 1, 0, 0, 0};
  if (value.year > 9999) held = {9999, 12, 31, 23, 59, 59};
  AppendLittleEndian(static_cast<std::uint16_t>(held.year), out);
  for (int part : {held.month, held.day, held.hour, held.minute, held.second}) {
    out += static_cast<char>(part);
  }
}

FieldValue DecodeCell(Storage storage, std::string_view bytes, bool is_null) {
  if (is_null) return ZeroOf(storage);
  const std::size_t fixed = FixedSize(storage);
  if (fixed != 0 && bytes.size() != fixed) return ZeroOf(storage);
  switch (storage) {
    case Storage::kBool:
      return bytes[0] != 0;
    case Storage::kByte:
      return static_cast<std::uint8_t>(bytes[0]);
    case Storage::kShort:
      return LoadLittleEndian<std::int16_t>(bytes);
    case Storage::kInt:
      return LoadLittleEndian<std::int32_t>(bytes);
    case Storage::kFloat:
      return LoadLittleEndian<float>(bytes);
    case Storage::kDouble:
      return LoadLittleEndian<double>(bytes);
    case Storage::kDateTime: {
      const auto part = [&](std::size_t i) {
        return static_cast<int>(static_cast<unsigned char>(bytes[i]));
      };
      return DateTime{
          LoadLittleEndian<std::uint16_t>(bytes), part(2), part(3), part(4), part(5), part(6)};
    }
    case Storage::kText:
      return FromDriverText(bytes);
    case Storage::kBytes:
      return Bytes(bytes.begin(), bytes.end());
    case Storage::kNone:
      break;
  }
  return Text{};
}

}  // namespace codedb
