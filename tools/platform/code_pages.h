#pragma once
// Conversions between UTF-8 and the code pages of Chinese Windows, by the
// operating system's own converters.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// GB18030 (and so GBK, its two-byte part) to UTF-8. On bytes that do not
// form a character returns their offset; out then holds the text before them.
std::optional<std::size_t> Gb18030ToUtf8(std::string_view bytes, std::string& out);

// Valid UTF-8 to code page 936, the ANSI code page of simplified-Chinese
// Windows. On a character that code page lacks returns its offset in utf8;
// out then holds the bytes before it.
std::optional<std::size_t> Utf8ToCodePage936(std::string_view utf8, std::string& out);

}  // namespace platform
