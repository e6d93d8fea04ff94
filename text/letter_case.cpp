#include "text/gb18030.h"
#include "text/text.h"

namespace text {
namespace {

// Blocks of characters known to have no case: ASCII but its letters,
// punctuation and symbols, and the CJK scripts. Sorted.
struct Range {
  char32_t first;
  char32_t last;
};
constexpr Range kCaseless[] = {
    {0x0000, 0x0040},   {0x005B, 0x0060}, {0x007B, 0x00B4}, {0x00B6, 0x00BF}, {0x00D7, 0x00D7},
    {0x00F7, 0x00F7},   {0x2000, 0x206F}, {0x2190, 0x245F}, {0x2460, 0x249B}, {0x2500, 0x2BFF},
    {0x2E80, 0x4DBF},   {0x4E00, 0x9FFF}, {0xA000, 0xA4CF}, {0xAC00, 0xD7A3}, {0xF900, 0xFAFF},
    {0xFE10, 0xFE1F},   {0xFE30, 0xFE6F}, {0xFF01, 0xFF20}, {0xFF3B, 0xFF40}, {0xFF5B, 0xFFEF},
    {0x20000, 0x3FFFF},
};

bool IsCaseless(char32_t cp) {
  for (const Range& range : kCaseless) {
    if (cp < range.first) return false;
    if (cp <= range.last) return true;
  }
  return false;
}

}  // namespace

bool HasCasedLetter(std::string_view text) {
  const auto* at = reinterpret_cast<const unsigned char*>(text.data());
  const auto* end = at + text.size();
  while (at < end) {
    int length;
    if (!IsCaseless(gb18030::Next(at, end, length))) return true;
    at += length;
  }
  return false;
}

}  // namespace text
