/*
 * Checks one cell value against its column's type and turns it into the bytes the row stores.
 * Fixed-size numbers and dates are written at a caller-given place, Yes/No goes back as a flag,
 * and text, binary and OLE values are appended to a buffer. Text is first converted to UTF-16. Jet
 * 4 then stores it as UTF-16, compressed where allowed, and Jet 3 stores it as code page 936
 * bytes, with size limits counted in the unit each format uses. Each encoder returns nullopt on
 * success or a short fault message.
 */
#include "tools/jet4/cell_encoder.h"

#include <cmath>
#include <limits>

#include "tools/jet4/jet4_format.h"
#include "tools/jet4/little_endian.h"
#include "tools/jet4/text_codec.h"

namespace jet4 {
namespace {

// Names the alternative by the variant's index, so the cases follow the order of Value's
// alternatives. Any index past 5 reads as a date.
const char* KindName(const Value& v) {
  switch (v.index()) {
    case 0:
      return "NULL";
    case 1:
      return "text";
    case 2:
      return "a whole number";
    case 3:
      return "a real number";
    case 4:
      return "a truth value";
    case 5:
      return "bytes";
    default:
      return "a date";
  }
}

std::string Expected(const char* what, const Value& v) {
  return std::string("expected ") + what + ", got " + KindName(v);
}

// Only a whole number is accepted, so 3.0 given for a Byte fails as the wrong kind. 300 fails as
// "number out of range (300 is not within 0..255)". *out is set only on success.
CellFault WholeInRange(const Value& v, std::int64_t lo, std::int64_t hi, std::int64_t* out) {
  const auto* n = std::get_if<std::int64_t>(&v);
  if (n == nullptr) return Expected("a whole number", v);
  if (*n < lo || *n > hi) {
    return "number out of range (" + std::to_string(*n) + " is not within " + std::to_string(lo) +
           ".." + std::to_string(hi) + ")";
  }
  *out = *n;
  return std::nullopt;
}

// Whole numbers are widened to double, so either kind suits Single and Double. NaN and infinities
// are refused.
CellFault Real(const Value& v, double* out) {
  if (const auto* d = std::get_if<double>(&v)) {
    *out = *d;
  } else if (const auto* n = std::get_if<std::int64_t>(&v)) {
    *out = static_cast<double>(*n);
  } else {
    return Expected("a number", v);
  }
  if (!std::isfinite(*out)) return std::string("number is not finite");
  return std::nullopt;
}

// Counts days from 1970-01-01 in the Gregorian calendar, using 400-year eras and March-based
// years. E.g. 1970-01-01: y becomes 1969, era 4, yoe 369, doy 306, doe 135080, and 4 * 146097 +
// 135080 - 719468 = 0.
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
  // January and February count as the last two months of the previous year, so a leap day ends its
  // year.
  y -= m <= 2;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// Jet 4 text: UTF-16, compressed where allowed; a Text column's size counts its units.
CellFault EncodeUnicodeText(const Column& column, const std::string& s,
                            std::vector<std::uint8_t>& out) {
  // Reused by each call on the same thread, to spare an allocation per cell. A value returned by
  // Utf8ToUtf16 is the byte offset of the bad UTF-8.
  thread_local std::u16string text;
  if (auto bad = Utf8ToUtf16(s, text)) return "invalid UTF-8 at byte " + std::to_string(*bad);
  const bool is_memo = column.type == ColumnType::Memo;
  if (!is_memo && text.size() > static_cast<std::size_t>(column.size)) {
    return "value too long (" + std::to_string(text.size()) + " > " + std::to_string(column.size) +
           " characters)";
  }
  // Text columns always ask for the compressed form. A memo asks for it only when at most
  // kMemoCompressMaxChars units long.
  const bool compress = !is_memo || text.size() <= fmt::kMemoCompressMaxChars;
  if (!EncodeJetText(text, compress, out)) {
    return std::string("text starting with U+FEFF cannot be stored here");
  }
  // The memo limit is checked against the encoded bytes, after any compression.
  if (is_memo && out.size() > fmt::kLongValueMaxLength) return std::string("memo too long");
  return std::nullopt;
}

// Jet 3 text: the bytes of code page 936; a Text column's size counts them, so
// a Chinese character takes two.
CellFault EncodeCodePageText(const Column& column, const std::string& s,
                             std::vector<std::uint8_t>& out) {
  thread_local std::u16string scratch;
  // Converted only to check the UTF-8 and report where it breaks. The code page bytes are made
  // from s itself.
  if (auto bad = Utf8ToUtf16(s, scratch)) return "invalid UTF-8 at byte " + std::to_string(*bad);
  // Counting from start excludes bytes already in out. E.g. a Text column of size 10 takes five
  // Chinese characters (10 bytes) but not six.
  const std::size_t start = out.size();
  if (auto missing = AppendCodePage936(s, out))
    return CharacterNamed(s, *missing) + " is not in code page 936";
  const std::size_t stored = out.size() - start;
  if (column.type == ColumnType::Text && stored > static_cast<std::size_t>(column.size)) {
    return "value too long (" + std::to_string(stored) + " > " + std::to_string(column.size) +
           " bytes of code page 936)";
  }
  if (stored > fmt::kLongValueMaxLength) return std::string("memo too long");
  return std::nullopt;
}

}  // namespace

// Yes/No counts as fixed even though FixedSize gives it no row bytes.
bool IsFixed(ColumnType t) {
  switch (t) {
    case ColumnType::Text:
    case ColumnType::Memo:
    case ColumnType::Binary:
    case ColumnType::OleObject:
      return false;
    default:
      return true;
  }
}

bool IsLongValue(ColumnType t) { return t == ColumnType::Memo || t == ColumnType::OleObject; }
bool IsTextual(ColumnType t) { return t == ColumnType::Text || t == ColumnType::Memo; }

std::size_t FixedSize(ColumnType t) {
  switch (t) {
    case ColumnType::Byte:
      return 1;
    case ColumnType::Integer:
      return 2;
    case ColumnType::LongInteger:
      return 4;
    case ColumnType::Single:
      return 4;
    case ColumnType::Double:
      return 8;
    case ColumnType::DateTime:
      return 8;
    default:
      return 0;
  }
}

// Checks year, then month, then day, then time, and returns the first fault. The day limit follows
// the leap rule, so 1900-02-29 fails. E.g. 2000-01-01 12:00 is 36526 days after 1899-12-30, plus
// 0.5, giving 36526.5.
CellFault ToOleDate(const DateTime& dt, double* out) {
  static constexpr int kDaysInMonth[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // Access accepts years 100 to 9999.
  if (dt.year < 100 || dt.year > 9999)
    return "date out of range (year " + std::to_string(dt.year) + ")";
  if (dt.month < 1 || dt.month > 12) return "invalid date (month " + std::to_string(dt.month) + ")";
  const int month_days = kDaysInMonth[dt.month - 1] + (dt.month == 2 && IsLeap(dt.year) ? 1 : 0);
  if (dt.day < 1 || dt.day > month_days) return "invalid date (day " + std::to_string(dt.day) + ")";
  if (dt.hour < 0 || dt.hour > 23 || dt.minute < 0 || dt.minute > 59 || dt.second < 0 ||
      dt.second > 59) {
    return std::string("invalid time of day");
  }
  const std::int64_t days =
      DaysFromCivil(dt.year, static_cast<unsigned>(dt.month), static_cast<unsigned>(dt.day)) -
      DaysFromCivil(fmt::kOleEpochYear, fmt::kOleEpochMonth, fmt::kOleEpochDay);
  const double fraction = (dt.hour * 3600 + dt.minute * 60 + dt.second) / 86400.0;
  // Before the epoch the day count goes negative but the time still counts forward.
  *out = days >= 0 ? static_cast<double>(days) + fraction : static_cast<double>(days) - fraction;
  return std::nullopt;
}

// dst needs FixedSize(column.type) bytes. Nothing is written to dst or *truth unless the value
// passes every check.
CellFault EncodeFixed(const Column& column, const Value& value, std::uint8_t* dst, bool* truth) {
  std::int64_t n = 0;
  double d = 0;
  switch (column.type) {
    case ColumnType::YesNo: {
      const auto* b = std::get_if<bool>(&value);
      if (b == nullptr) return Expected("a truth value", value);
      *truth = *b;
      return std::nullopt;
    }
    case ColumnType::Byte:
      if (auto f = WholeInRange(value, 0, 255, &n)) return f;
      PutU8(dst, static_cast<std::uint8_t>(n));
      return std::nullopt;
    case ColumnType::Integer:
      if (auto f = WholeInRange(value, -32768, 32767, &n)) return f;
      // Casting through the signed width stores two's complement, e.g. -1 as 0xFFFF.
      PutU16(dst, static_cast<std::uint16_t>(static_cast<std::int16_t>(n)));
      return std::nullopt;
    case ColumnType::LongInteger:
      if (auto f = WholeInRange(value, std::numeric_limits<std::int32_t>::min(),
                                std::numeric_limits<std::int32_t>::max(), &n)) {
        return f;
      }
      PutU32(dst, static_cast<std::uint32_t>(static_cast<std::int32_t>(n)));
      return std::nullopt;
    case ColumnType::Single:
      if (auto f = Real(value, &d)) return f;
      // Values within float's range are narrowed to float and may lose precision. Only magnitudes
      // beyond its largest finite value are refused.
      if (std::fabs(d) > std::numeric_limits<float>::max())
        return std::string("number out of range for Single");
      PutF32(dst, static_cast<float>(d));
      return std::nullopt;
    case ColumnType::Double:
      if (auto f = Real(value, &d)) return f;
      PutF64(dst, d);
      return std::nullopt;
    case ColumnType::DateTime: {
      const auto* dt = std::get_if<DateTime>(&value);
      if (dt == nullptr) return Expected("a date", value);
      if (auto f = ToOleDate(*dt, &d)) return f;
      PutF64(dst, d);
      return std::nullopt;
    }
    default:
      return std::string("not a fixed-size column");
  }
}

// Any non-textual column reaching here takes bytes. Binary is capped by its column size, and OLE
// only by the long-value maximum.
CellFault EncodeVariable(const Format& format, const Column& column, const Value& value,
                         std::vector<std::uint8_t>& out) {
  if (IsTextual(column.type)) {
    const auto* s = std::get_if<std::string>(&value);
    if (s == nullptr) return Expected("text", value);
    // The file format, not the column, picks the text form.
    return format.unicode_text ? EncodeUnicodeText(column, *s, out)
                               : EncodeCodePageText(column, *s, out);
  }
  const auto* b = std::get_if<std::vector<std::uint8_t>>(&value);
  if (b == nullptr) return Expected("bytes", value);
  if (column.type == ColumnType::Binary && b->size() > static_cast<std::size_t>(column.size)) {
    return "value too long (" + std::to_string(b->size()) + " > " + std::to_string(column.size) +
           " bytes)";
  }
  if (b->size() > fmt::kLongValueMaxLength) return std::string("value too long for an OLE Object");
  out.insert(out.end(), b->begin(), b->end());
  return std::nullopt;
}

}  // namespace jet4
