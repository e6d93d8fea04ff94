#include "codedb/cell_value.h"

namespace codedb {

using wire::Storage;

namespace {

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

}  // namespace

FieldValue DecodeCell(const wire::Cell& cell) {
  const std::string_view bytes = cell.bytes;
  if (cell.is_null) return ZeroOf(cell.storage);
  const std::size_t fixed = wire::FixedSize(cell.storage);
  if (fixed != 0 && bytes.size() != fixed) return ZeroOf(cell.storage);
  switch (cell.storage) {
    case Storage::kBool:
      return bytes[0] != 0;
    case Storage::kByte:
      return static_cast<std::uint8_t>(bytes[0]);
    case Storage::kShort:
      return wire::LoadLittleEndian<std::int16_t>(bytes);
    case Storage::kInt:
      return wire::LoadLittleEndian<std::int32_t>(bytes);
    case Storage::kFloat:
      return wire::LoadLittleEndian<float>(bytes);
    case Storage::kDouble:
      return wire::LoadLittleEndian<double>(bytes);
    case Storage::kDateTime: {
      const auto part = [&](std::size_t i) {
        return static_cast<int>(static_cast<unsigned char>(bytes[i]));
      };
      return DateTime{wire::LoadLittleEndian<std::uint16_t>(bytes),
                      part(2),
                      part(3),
                      part(4),
                      part(5),
                      part(6)};
    }
    case Storage::kText:
      return Text(bytes);
    case Storage::kBytes:
      return Bytes(bytes.begin(), bytes.end());
    case Storage::kNone:
      break;
  }
  return Text{};
}

}  // namespace codedb
