#include "tools/mdbwrite/csv_encoding.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "tools/jet4/text_codec.h"
#include "tools/mdbwrite/csv_reader.h"
#include "tools/platform/code_pages.h"

namespace mdbwrite {
namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

// Where a fault lies: its line and its column in characters, both from 1,
// given the text before it as UTF-8.
struct Place {
  std::size_t line;
  std::size_t column;
};

Place PlaceAfter(std::string_view utf8_before) {
  const std::size_t line_start = utf8_before.rfind('\n') + 1;  // 0 when there is none
  const std::string_view last_line = utf8_before.substr(line_start);
  const auto continuation = [](char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; };
  const auto chars = last_line.size() - static_cast<std::size_t>(std::count_if(
                                            last_line.begin(), last_line.end(), continuation));
  return {1 + static_cast<std::size_t>(std::count(utf8_before.begin(), utf8_before.end(), '\n')),
          1 + chars};
}

std::string ByteText(char c) {
  char hex[8];
  std::snprintf(hex, sizeof hex, "0x%02X", static_cast<unsigned char>(c));
  return hex;
}

// A decoding's outcome: the text, or where and at which byte it failed.
struct Decoded {
  std::string text;
  std::optional<std::size_t> fault;  // offset into the bytes decoded
};

Decoded DecodeUtf8(std::string_view bytes) {
  Decoded d;
  std::u16string scratch;
  d.fault = jet4::Utf8ToUtf16(bytes, scratch);
  d.text.assign(bytes.substr(0, d.fault.value_or(bytes.size())));
  return d;
}

Decoded DecodeGb18030(std::string_view bytes) {
  Decoded d;
  d.fault = platform::Gb18030ToUtf8(bytes, d.text);
  // GB18030 has a byte order mark of its own, which decodes to U+FEFF.
  if (d.text.starts_with(kUtf8Bom)) d.text.erase(0, kUtf8Bom.size());
  return d;
}

// Throws what went wrong, the byte it went wrong at, and any more to say.
[[noreturn]] void Fail(const Decoded& d, std::string_view bytes, const std::string& what,
                       const std::string& more = "") {
  const Place at = PlaceAfter(d.text);
  throw CsvError(at.line, at.column, what + " (byte " + ByteText(bytes[*d.fault]) + ")" + more);
}

}  // namespace

std::optional<CsvEncoding> ParseEncodingName(std::string_view name) {
  std::string lower(name);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (lower == "utf-8" || lower == "utf8") return CsvEncoding::kUtf8;
  if (lower == "gb18030" || lower == "gbk") return CsvEncoding::kGb18030;
  return std::nullopt;
}

std::string CsvTextAsUtf8(std::string_view bytes, CsvEncoding encoding) {
  const bool bom = bytes.starts_with(kUtf8Bom);
  if (encoding == CsvEncoding::kGb18030) {
    Decoded gb = DecodeGb18030(bytes);
    if (gb.fault) Fail(gb, bytes, "invalid GB18030");
    return std::move(gb.text);
  }
  if (bom) bytes.remove_prefix(kUtf8Bom.size());
  Decoded utf8 = DecodeUtf8(bytes);
  if (!utf8.fault) return std::move(utf8.text);
  // A byte order mark says UTF-8 as plainly as an option.
  if (encoding == CsvEncoding::kUtf8 || bom) Fail(utf8, bytes, "invalid UTF-8");
  Decoded gb = DecodeGb18030(bytes);
  if (!gb.fault) return std::move(gb.text);
  // Text before the fault that reads as UTF-8 is most likely UTF-8; columns count its characters.
  if (*gb.fault == *utf8.fault) Fail(utf8, bytes, "neither UTF-8 nor GB18030");
  const Place utf8_at = PlaceAfter(utf8.text);
  Fail(gb, bytes, "invalid GB18030",
       "; not UTF-8 either (byte " + ByteText(bytes[*utf8.fault]) + " at line " +
           std::to_string(utf8_at.line) + ", column " + std::to_string(utf8_at.column) + ")");
}

}  // namespace mdbwrite
