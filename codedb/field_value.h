#pragma once
// The typed value read from one column of the current record.
#include <cstdint>
#include <variant>
#include <vector>

#include "text/text.h"

namespace codedb {

using text::Text;

struct DateTime {
  int year = 0;  // 100..9999 for a real value; all zero for the zero date
  int month = 0;
  int day = 0;
  int hour = 0;
  int minute = 0;
  int second = 0;
  bool operator==(const DateTime&) const = default;
};

using Bytes = std::vector<unsigned char>;

// Alternatives in the order of FieldKind, so Kind() is the variant's index.
using FieldValue = std::variant<std::uint8_t, std::int16_t, std::int32_t, float, double, bool,
                                DateTime, Text, Bytes>;

enum class FieldKind { Byte, Short, Int, Float, Double, Bool, DateTime, Text, Bytes };

inline FieldKind Kind(const FieldValue& value) { return static_cast<FieldKind>(value.index()); }

}  // namespace codedb
