#include "tools/mdbwrite/value_parser.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <utility>

namespace mdbwrite {
namespace {

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// "name(N)" with N in 1..255.
std::optional<int> SizedType(std::string_view type_text, std::string_view name) {
  if (type_text.size() < name.size() + 3 || type_text.substr(0, name.size()) != name ||
      type_text[name.size()] != '(' || type_text.back() != ')') {
    return std::nullopt;
  }
  const std::string_view digits =
      type_text.substr(name.size() + 1, type_text.size() - name.size() - 2);
  int n = 0;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
  if (ec != std::errc() || end != digits.data() + digits.size() || n < 1 || n > 255)
    return std::nullopt;
  return n;
}

bool Digits(std::string_view s, std::size_t from, std::size_t count, int* out) {
  if (from + count > s.size()) return false;
  int v = 0;
  for (std::size_t i = from; i < from + count; ++i) {
    if (!std::isdigit(static_cast<unsigned char>(s[i]))) return false;
    v = v * 10 + (s[i] - '0');
  }
  *out = v;
  return true;
}

// Quotes a value for a message, shortened so a huge field stays readable.
std::string Quote(const std::string& s) {
  constexpr std::size_t kShown = 40;
  if (s.size() <= kShown) return "\"" + s + "\"";
  std::size_t cut = kShown;
  while (cut > 0 && (static_cast<unsigned char>(s[cut]) & 0xC0) == 0x80) --cut;  // keep UTF-8 whole
  std::string quoted = "\"";
  quoted.append(s, 0, cut);
  return quoted + "...\"";
}

}  // namespace

std::optional<jet4::Column> ParseColumnType(std::string_view type_in) {
  using T = jet4::ColumnType;
  const std::string type_text = Lower(type_in);
  jet4::Column c;
  if (auto n = SizedType(type_text, "text")) {
    c.type = T::Text, c.size = *n;
  } else if (auto b = SizedType(type_text, "binary")) {
    c.type = T::Binary, c.size = *b;
  } else {
    // The types that take no size.
    static const std::pair<const char*, T> kPlain[] = {
        {"memo", T::Memo},         {"byte", T::Byte},     {"integer", T::Integer},
        {"long", T::LongInteger},  {"single", T::Single}, {"double", T::Double},
        {"datetime", T::DateTime}, {"yesno", T::YesNo},   {"ole", T::OleObject}};
    const auto* found = std::find_if(std::begin(kPlain), std::end(kPlain),
                                     [&](const auto& plain) { return type_text == plain.first; });
    if (found == std::end(kPlain)) return std::nullopt;
    c.type = found->second;
  }
  return c;
}

bool ParseCell(const jet4::Column& column, const CsvField& field, jet4::Value* out,
               std::string* fault) {
  using T = jet4::ColumnType;
  const std::string& s = field.text;
  if (s.empty() && !field.quoted) {
    *out = jet4::Null{};
    return true;
  }
  switch (column.type) {
    case T::Text:
    case T::Memo:
      *out = s;
      return true;
    case T::Byte:
    case T::Integer:
    case T::LongInteger: {
      std::int64_t v = 0;
      const char* begin = s.data() + (s.size() > 1 && s[0] == '+' ? 1 : 0);
      const auto [end, ec] = std::from_chars(begin, s.data() + s.size(), v);
      if (s.empty() || ec != std::errc() || end != s.data() + s.size()) {
        *fault = "not a whole number: " + Quote(s);
        return false;
      }
      *out = v;
      return true;
    }
    case T::Single:
    case T::Double: {
      char* end = nullptr;
      errno = 0;
      const double v = s.empty() || std::isspace(static_cast<unsigned char>(s[0]))
                           ? NAN
                           : std::strtod(s.c_str(), &end);
      if (end != s.c_str() + s.size() || !std::isfinite(v) || errno == ERANGE) {
        *fault = "not a number: " + Quote(s);
        return false;
      }
      *out = v;
      return true;
    }
    case T::DateTime: {
      jet4::DateTime dt;
      const bool date_ok = (s.size() == 10 || s.size() == 19) && Digits(s, 0, 4, &dt.year) &&
                           s[4] == '-' && Digits(s, 5, 2, &dt.month) && s[7] == '-' &&
                           Digits(s, 8, 2, &dt.day);
      const bool time_ok = s.size() == 10 || (s[10] == ' ' && Digits(s, 11, 2, &dt.hour) &&
                                              s[13] == ':' && Digits(s, 14, 2, &dt.minute) &&
                                              s[16] == ':' && Digits(s, 17, 2, &dt.second));
      if (!date_ok || !time_ok) {
        *fault = "not a date (YYYY-MM-DD[ HH:MM:SS]): " + Quote(s);
        return false;
      }
      *out = dt;
      return true;
    }
    case T::YesNo: {
      const std::string v = Lower(s);
      if (v == "true" || v == "1") {
        *out = true;
      } else if (v == "false" || v == "0") {
        *out = false;
      } else {
        *fault = "not a truth value (true, false, 1 or 0): " + Quote(s);
        return false;
      }
      return true;
    }
    case T::Binary:
    case T::OleObject: {
      auto nibble = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
      };
      std::vector<std::uint8_t> bytes;
      bool ok = s.size() % 2 == 0;
      for (std::size_t i = 0; ok && i < s.size(); i += 2) {
        const int hi = nibble(s[i]), lo = nibble(s[i + 1]);
        ok = hi >= 0 && lo >= 0;
        if (ok) bytes.push_back(static_cast<std::uint8_t>(hi * 16 + lo));
      }
      if (!ok) {
        *fault = "not hexadecimal bytes: " + Quote(s);
        return false;
      }
      *out = std::move(bytes);
      return true;
    }
  }
  *fault = "unknown column type";
  return false;
}

}  // namespace mdbwrite
