#include "tools/jet4/text_codec.h"

#include <cstdio>

#include "tools/jet4/jet4_format.h"
#include "tools/platform/code_pages.h"

namespace jet4 {

std::optional<std::size_t> Utf8ToUtf16(std::string_view in, std::u16string& out) {
  out.clear();
  out.reserve(in.size());
  const auto* s = reinterpret_cast<const unsigned char*>(in.data());
  const std::size_t n = in.size();
  std::size_t i = 0;
  while (i < n) {
    const unsigned char c = s[i];
    if (c < 0x80) {
      out.push_back(c);
      ++i;
      continue;
    }
    std::size_t len;
    char32_t cp;
    char32_t min;
    if ((c & 0xE0) == 0xC0) {
      len = 2, cp = c & 0x1F, min = 0x80;
    } else if ((c & 0xF0) == 0xE0) {
      len = 3, cp = c & 0x0F, min = 0x800;
    } else if ((c & 0xF8) == 0xF0) {
      len = 4, cp = c & 0x07, min = 0x10000;
    } else {
      return i;
    }
    if (i + len > n) return i;
    for (std::size_t k = 1; k < len; ++k) {
      if ((s[i + k] & 0xC0) != 0x80) return i;
      cp = (cp << 6) | (s[i + k] & 0x3F);
    }
    // Overlong forms, surrogate code points and values past U+10FFFF are not UTF-8.
    if (cp < min || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) return i;
    if (cp >= 0x10000) {
      cp -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(cp));
    }
    i += len;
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
  const auto lead = static_cast<unsigned char>(utf8[at]);
  const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
  const std::string_view character = utf8.substr(at, length);
  std::u16string units;
  Utf8ToUtf16(character, units);
  char32_t cp = units.empty() ? 0 : units[0];
  if (units.size() == 2) cp = 0x10000 + ((cp - 0xD800) << 10) + (units[1] - 0xDC00);
  char code[16];
  std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(cp));
  return std::string(character) + " (" + code + ")";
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
