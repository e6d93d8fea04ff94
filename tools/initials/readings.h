#pragma once
// The readings file: the initial of each Chinese character's usual reading,
// and the phrases whose characters read otherwise together than alone. Its
// bytes come from outside the program and are checked line by line.
//
// The file is UTF-8 text in lines:
//   zelvaro-pinyin-initials 1      the first line, naming the format
//   # ...                          a comment; blank lines are ignored too
//   U+4E00 YDQS-...                the initials of U+4E00, U+4E01, ... one
//                                  letter A-Z each, '-' for no reading
//   膀胱 PG                        a phrase and its initials, a letter a character
//   end 26753 2264                 the last line: how many characters with
//                                  a reading and how many phrases the lines
//                                  above gave, so a file cut short is noticed
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace initials {

class Readings {
 public:
  // A phrase of two or more characters and its initials.
  struct Phrase {
    std::u32string text;
    std::string initials;
  };

  static constexpr std::size_t kMaxPhraseLength = 16;

  // The readings in bytes, or nullopt with *fault set to "line N: what".
  static std::optional<Readings> Parse(std::string_view bytes, std::string* fault);

  // The initial (A-Z) of c read alone, or 0 when the file gives it none.
  char InitialOf(char32_t c) const;

  // The longest phrase that text starts with, or nullptr. Asked at every
  // character of every name, and few pairs of characters start a phrase.
  const Phrase* LongestPhraseAt(std::u32string_view text) const {
    if (text.size() < 2 || !MayStartPhrase(text[0], text[1])) return nullptr;
    return LongestPhraseFrom(text);
  }

  // Characters with a reading, and phrases.
  std::size_t character_count() const { return character_count_; }
  std::size_t phrase_count() const { return phrase_count_; }

 private:
  class Parser;

  // The bit of pair_starts_ for a phrase starting with first, second.
  static constexpr std::size_t kPairBits = 1 << 16;
  static std::size_t PairBit(char32_t first, char32_t second) {
    return static_cast<std::uint32_t>((first * 0x10001u + second) * 0x9E3779B1u) >> 16;
  }
  bool MayStartPhrase(char32_t first, char32_t second) const {
    const std::size_t bit = PairBit(first, second);
    return (pair_starts_[bit / 64] >> bit % 64 & 1) != 0;
  }
  const Phrase* LongestPhraseFrom(std::u32string_view text) const;

  std::vector<char> basic_;                    // by code point below U+10000: letter, '-' or 0
  std::unordered_map<char32_t, char> others_;  // the same above
  // The phrases by first character, each group by second character, then
  // longest first (see Before in readings.cpp). Every character of a name is
  // looked up: a bit for each hash of a pair of characters says first
  // whether a phrase may start with that pair.
  std::unordered_map<char32_t, std::vector<Phrase>> phrases_;
  std::vector<std::uint64_t> pair_starts_;
  std::size_t character_count_ = 0;
  std::size_t phrase_count_ = 0;
};

}  // namespace initials
