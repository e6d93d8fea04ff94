#pragma once
// Pinyin initials of a disease name, worked out from GB2312 codes rather than
// from the data file, so the sample's jx column can be checked against them.
#include <string>

namespace zelvaro::test {

// One uppercase letter per hanzi, ASCII letters and digits kept (uppercased),
// punctuation dropped. Throws std::runtime_error for a character it has no
// answer for: a hanzi outside GB2312 level 1 and the override table, a symbol
// other than punctuation (full-width letters and digits included), or text
// that is not UTF-8.
std::string PinyinInitials(const std::string& utf8_name);

// True if the UTF-8 text converts to GBK (code page 936) without loss.
bool IsGbk(const std::string& utf8_text);

}  // namespace zelvaro::test
