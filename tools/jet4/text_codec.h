#pragma once
// Text conversions: UTF-8 in, UTF-16 counted, Jet 4 UCS-2 (plain or compressed)
// or Jet 3 code page 936 out.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace jet4 {

// Decodes UTF-8 to UTF-16. On invalid input returns the byte offset of the fault.
std::optional<std::size_t> Utf8ToUtf16(std::string_view in, std::u16string& out);

// Appends the stored form of text: the compressed form when allowed and shorter,
// otherwise little-endian UCS-2. Returns false for text that begins with U+FEFF
// and cannot take the compressed form: read back it would look compressed.
bool EncodeJetText(std::u16string_view text, bool allow_compression,
                   std::vector<std::uint8_t>& out);

// Little-endian UCS-2 without compression (names in table definitions).
void AppendUcs2(std::u16string_view text, std::vector<std::uint8_t>& out);

// Appends valid UTF-8 text in code page 936, as a Jet 3 file written on a
// Chinese Windows keeps it. On a character that code page lacks returns its
// byte offset in utf8, having appended nothing.
std::optional<std::size_t> AppendCodePage936(std::string_view utf8, std::vector<std::uint8_t>& out);

// The character of valid UTF-8 text that starts at byte offset at, and "U+XXXX"
// naming it, for messages.
std::string CharacterNamed(std::string_view utf8, std::size_t at);

}  // namespace jet4
