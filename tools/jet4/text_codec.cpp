#include "tools/jet4/text_codec.h"

#include <cstdio>

#include "text/utf8.h"
#include "tools/jet4/jet4_format.h"
#include "tools/platform/code_pages.h"

namespace jet4 {

std::optional<std::size_t> Utf8ToUtf16(std::string_view in, std::u16string& out) {
  out.clear();
  out.reserve(in.size());
  const auto* begin = reinterpret_cast<const unsigned char*>(in.data());
  const auto* end = begin + in.size();
  for (const unsigned char* at = begin; at < end;) {
    int length;
    char32_t cp = text::utf8::Next(at, end, length);
    if (cp == text::utf8::kMalformed) return static_cast<std::size_t>(at - begin);
    if (cp >= 0x10000) {
      cp -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(cp));
    }
    at += length;
  }
  return std::nullopt;
}

std::optional<std::size_t> AppendCodePage936(std::string_view utf8,
                                             std::vector<std::uint8_t>& out) {
  thread_local std::string bytes;
  if (auto missing = platform::Utf8ToCodePage936(utf8, bytes)) return missing;
  out.insert(out.end(), bytes.begin(), bytes.end());
  return std::nullopt;
}

std::string CharacterNamed(std::string_view utf8, std::size_t at) {
  const auto* begin = reinterpret_cast<const unsigned char*>(utf8.data());
  int length;
  const char32_t cp = text::utf8::Next(begin + at, begin + utf8.size(), length);
  char code[16];
  std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(cp));
  return std::string(utf8.substr(at, static_cast<std::size_t>(length))) + " (" + code + ")";
}

void AppendUcs2(std::u16string_view text, std::vector<std::uint8_t>& out) {
  for (char16_t u : text) {
    out.push_back(static_cast<std::uint8_t>(u));
    out.push_back(static_cast<std::uint8_t>(u >> 8));
  }
}

namespace {

bool IsNarrow(char16_t u) { return u < 0x100; }

// The compressed form: starts in one-byte mode; a zero byte toggles between
// one-byte and two-byte units, so no unit may have a zero low byte.
void AppendCompressed(std::u16string_view text, std::vector<std::uint8_t>& out) {
  out.insert(out.end(), fmt::kCompressedTextMarker.begin(), fmt::kCompressedTextMarker.end());
  bool narrow_mode = true;
  std::size_t i = 0;
  while (i < text.size()) {
    const bool narrow = IsNarrow(text[i]);
    std::size_t j = i;
    while (j < text.size() && IsNarrow(text[j]) == narrow) ++j;
    const std::size_t run = j - i;
    const bool last_run = j == text.size();
    // A one-byte run inside two-byte text pays for a toggle each way.
    bool want_narrow = narrow && (narrow_mode || run > 2 || (last_run && run > 1));
    if (want_narrow != narrow_mode) {
      out.push_back(fmt::kCompressedTextToggle);
      narrow_mode = want_narrow;
    }
    for (std::size_t k = i; k < j; ++k) {
      out.push_back(static_cast<std::uint8_t>(text[k]));
      if (!narrow_mode) out.push_back(static_cast<std::uint8_t>(text[k] >> 8));
    }
    i = j;
  }
}

}  // namespace

bool EncodeJetText(std::u16string_view text, bool allow_compression,
                   std::vector<std::uint8_t>& out) {
  bool compressible = allow_compression;
  bool has_narrow = false;
  for (char16_t u : text) {
    if ((u & 0xFF) == 0) compressible = false;
    if (IsNarrow(u)) has_narrow = true;
  }
  // Plain text starting with U+FEFF would read as the compressed marker.
  const bool starts_with_marker = !text.empty() && text[0] == 0xFEFF;
  // Without a one-byte unit the compressed form is the plain one plus a marker
  // and a toggle: not worth building to throw away (most names are Chinese).
  if (!has_narrow && !starts_with_marker) compressible = false;
  if (compressible) {
    const std::size_t start = out.size();
    AppendCompressed(text, out);
    if (out.size() - start < text.size() * 2 || starts_with_marker) return true;
    out.resize(start);
  } else if (starts_with_marker) {
    return false;
  }
  AppendUcs2(text, out);
  return true;
}

}  // namespace jet4
