/*
 * Answers the per-code-point questions NFKC and the initials rule ask: decompositions, combining
 * classes, compositions and membership in the unstable, dropped and Greek sets. Each is a binary
 * search in a sorted generated table, except Hangul syllables, which the tables leave out and
 * which are decomposed and composed by arithmetic. The only state shared between calls is the
 * bitmap IsNfkcStable builds on first use.
 */
#include "tools/initials/unicode.h"

#include <algorithm>
#include <iterator>
#include <span>
#include <utility>
#include <vector>

#include "tools/initials/unicode_tables.h"

namespace initials {
namespace {

// Hangul syllables decompose and compose by arithmetic (The Unicode Standard, 3.12).
constexpr char32_t kSBase = 0xAC00, kLBase = 0x1100, kVBase = 0x1161, kTBase = 0x11A7;
// The counts give 21 * 28 = 588 syllables per leading consonant and 19 * 588 = 11172 in all;
// trailing slot 0 means no trailing consonant.
constexpr char32_t kLCount = 19, kVCount = 21, kTCount = 28;
constexpr char32_t kNCount = kVCount * kTCount, kSCount = kLCount * kNCount;

template <class T>
std::span<const T> Table(const T* table, std::size_t count) {
  return {table, count};
}

// upper_bound finds the first range starting after c, so only the range before it can hold c. This
// needs sorted, non-overlapping ranges. E.g. with {0x20,0x2F},{0x3A,0x40}, c = 0x30 falls back to
// the first range and fails 0x30 <= 0x2F.
bool InRanges(std::span<const unicode::Range> ranges, char32_t c) {
  const auto it = std::upper_bound(ranges.begin(), ranges.end(), c,
                                   [](char32_t v, const unicode::Range& r) { return v < r.first; });
  return it != ranges.begin() && c <= std::prev(it)->last;
}

}  // namespace

// E.g. U+AC01: s = 1 gives U+1100, then U+1161 + 1 % 588 / 28 = U+1161, then U+11A7 + 1 = U+11A8.
// When s % 28 == 0 only two jamo are appended.
void AppendDecomposition(char32_t c, std::u32string& out) {
  if (c >= kSBase && c < kSBase + kSCount) {
    const char32_t s = c - kSBase;
    out += kLBase + s / kNCount;
    out += kVBase + s % kNCount / kTCount;
    if (s % kTCount != 0) out += kTBase + s % kTCount;
    return;
  }
  const auto table = Table(unicode::kDecompositions, unicode::kDecompositionCount);
  const auto it = std::lower_bound(
      table.begin(), table.end(), c,
      [](const unicode::Decomposition& d, char32_t v) { return d.code_point < v; });
  if (it == table.end() || it->code_point != c) {
    out += c;
    return;
  }
  // The stored text is already the full decomposition, so it is appended without recursing.
  out.append(unicode::kDecompositionText + it->offset, it->length);
}

std::uint8_t CombiningClassOf(char32_t c) {
  const auto table = Table(unicode::kCombiningClasses, unicode::kCombiningClassCount);
  const auto it =
      std::upper_bound(table.begin(), table.end(), c,
                       [](char32_t v, const unicode::CombiningClass& r) { return v < r.first; });
  // Code points in no range get class 0.
  return it != table.begin() && c <= std::prev(it)->last ? std::prev(it)->value : 0;
}

char32_t Composite(char32_t first, char32_t second) {
  // L followed by V gives an LV syllable with no trailing consonant, e.g. U+1100, U+1161 gives
  // U+AC00.
  if (first >= kLBase && first < kLBase + kLCount && second >= kVBase && second < kVBase + kVCount)
    return kSBase + ((first - kLBase) * kVCount + (second - kVBase)) * kTCount;
  // Only an LV syllable takes a T, and U+11A7 itself is excluded as slot 0. E.g. U+AC00, U+11A8
  // gives U+AC01.
  if (first >= kSBase && first < kSBase + kSCount && (first - kSBase) % kTCount == 0 &&
      second > kTBase && second < kTBase + kTCount)
    return first + (second - kTBase);
  const auto table = Table(unicode::kCompositions, unicode::kCompositionCount);
  // The pair comparison is lexicographic, matching the table's order by first, then second.
  const auto it =
      std::lower_bound(table.begin(), table.end(), std::pair{first, second},
                       [](const unicode::Composition& p, std::pair<char32_t, char32_t> v) {
                         return std::pair{p.first, p.second} < v;
                       });
  return it != table.end() && it->first == first && it->second == second ? it->composite : 0;
}

bool IsNfkcStable(std::u32string_view text) {
  // Asked for every name: the basic plane from a bitmap made once from the ranges.
  static const std::vector<bool> unstable_basic = [] {
    // Built once, on the first call. Ranges are clipped at U+FFFF, leaving higher code points to
    // the binary search below.
    std::vector<bool> bits(0x10000);
    for (const unicode::Range& r : Table(unicode::kUnstable, unicode::kUnstableCount)) {
      for (char32_t c = r.first; c <= r.last && c < 0x10000; ++c) bits[c] = true;
    }
    return bits;
  }();
  // Empty text counts as stable.
  return std::none_of(text.begin(), text.end(), [](char32_t c) {
    if (c < 0x10000) return static_cast<bool>(unstable_basic[c]);
    return InRanges(Table(unicode::kUnstable, unicode::kUnstableCount), c);
  });
}

bool IsDropped(char32_t c) { return InRanges(Table(unicode::kDropped, unicode::kDroppedCount), c); }

char GreekInitial(char32_t c) {
  const auto table = Table(unicode::kGreekLetters, unicode::kGreekLetterCount);
  const auto it =
      std::lower_bound(table.begin(), table.end(), c,
                       [](const unicode::Letter& l, char32_t v) { return l.code_point < v; });
  return it != table.end() && it->code_point == c ? it->initial : 0;
}

}  // namespace initials
