// The conversions at the Unicode borders, from bytes of any kind: none reads
// outside its input, every UTF-8 and UTF-16 output is well formed, a text
// that has been through GB18030 once comes back unchanged from a round trip,
// the converter steps through a text as CharLengthAt does, and the UTF-8
// decoder takes either one byte it rejects or exactly the bytes that encode
// the character it returns.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "text/gb18030.h"
#include "text/text.h"
#include "text/utf8.h"

namespace {

void Check(bool holds) {
  if (!holds) std::abort();
}

void CheckUtf8(std::string_view utf8) {
  const auto* at = reinterpret_cast<const unsigned char*>(utf8.data());
  const auto* end = at + utf8.size();
  while (at < end) {
    int length = 0;
    Check(text::utf8::Next(at, end, length) != text::utf8::kMalformed);
    at += length;
  }
}

void CheckUtf16(std::u16string_view utf16) {
  for (std::size_t i = 0; i < utf16.size(); ++i) {
    const char16_t unit = utf16[i];
    if (unit >= 0xD800 && unit < 0xDC00) {
      Check(i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 && utf16[i + 1] < 0xE000);
      ++i;
    } else {
      Check(unit < 0xDC00 || unit >= 0xE000);
    }
  }
}

// Every step of the decoder through bytes of any kind.
void CheckDecoder(std::string_view bytes) {
  const auto* at = reinterpret_cast<const unsigned char*>(bytes.data());
  const auto* end = at + bytes.size();
  std::string encoded;
  while (at < end) {
    int length = 0;
    const char32_t cp = text::utf8::Next(at, end, length);
    Check(length >= 1 && length <= end - at);
    if (cp == text::utf8::kMalformed) {
      Check(length == 1);
    } else {
      Check(cp <= 0x10FFFF && (cp < 0xD800 || cp > 0xDFFF));
      encoded.clear();
      text::utf8::Append(cp, encoded);
      Check(encoded ==
            std::string_view(reinterpret_cast<const char*>(at), static_cast<std::size_t>(length)));
    }
    at += length;
  }
}

// The converter and the one definition of a character step alike.
void CheckSteps(std::string_view gb) {
  const auto* at = reinterpret_cast<const unsigned char*>(gb.data());
  for (std::size_t i = 0; i < gb.size();) {
    int length = 0;
    text::gb18030::Next(at + i, at + gb.size(), length);
    Check(static_cast<std::size_t>(length) == text::CharLengthAt(gb, i));
    i += static_cast<std::size_t>(length);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);

  // Bytes read as GB18030.
  CheckSteps(bytes);
  const std::string utf8 = text::ToUtf8(bytes);
  CheckUtf8(utf8);
  const text::Text gb = text::FromUtf8(utf8);
  CheckSteps(gb);
  Check(text::ToUtf8(gb) == utf8);
  const std::u16string utf16 = text::ToUtf16(bytes);
  CheckUtf16(utf16);
  Check(text::ToUtf16(text::FromUtf16(utf16)) == utf16);
  // No lead byte is left standing alone, and nothing else changes.
  const text::Text replaced = text::ReplaceStrayLeadBytes(bytes);
  Check(replaced.size() == bytes.size() && text::ReplaceStrayLeadBytes(replaced) == replaced);
  for (std::size_t i = 0, length = 0; i < replaced.size(); i += length) {
    length = text::CharLengthAt(replaced, i);
    Check(length > 1 || !text::IsLeadByte(static_cast<unsigned char>(replaced[i])));
    Check(length == 1 || replaced.compare(i, length, bytes.substr(i, length)) == 0);
  }

  // Bytes read as UTF-8.
  CheckDecoder(bytes);
  const text::Text from_utf8 = text::FromUtf8(bytes);
  CheckSteps(from_utf8);
  Check(text::FromUtf8(text::ToUtf8(from_utf8)) == from_utf8);

  // Bytes read as UTF-16 code units, unpaired surrogates and all.
  std::u16string units(size / 2, u'\0');
  for (std::size_t i = 0; i < units.size(); ++i) {
    units[i] = static_cast<char16_t>(data[2 * i] | data[2 * i + 1] << 8);
  }
  const text::Text from_utf16 = text::FromUtf16(units);
  CheckSteps(from_utf16);
  Check(text::FromUtf16(text::ToUtf16(from_utf16)) == from_utf16);
  return 0;
}
