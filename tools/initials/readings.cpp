#include "tools/initials/readings.h"

#include <algorithm>
#include <charconv>

#include "tools/initials/utf8.h"

namespace initials {
namespace {

constexpr std::string_view kFormatLine = "zelvaro-pinyin-initials 1";
constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
constexpr char32_t kLastCodePoint = 0x10FFFF;
constexpr char kNoReading = '-';

struct LineError {
  std::string message;
};

bool IsInitial(char c) { return c >= 'A' && c <= 'Z'; }

// The order of a group of phrases (which share their first character): by
// second character, then longest first, so the phrases a text may start
// with lie together and the first of them that matches is the longest.
bool Before(const Readings::Phrase& a, const Readings::Phrase& b) {
  if (a.text[1] != b.text[1]) return a.text[1] < b.text[1];
  if (a.text.size() != b.text.size()) return a.text.size() > b.text.size();
  return a.text < b.text;
}

// A count or a code point in a line: digits of the base, nothing else.
std::optional<std::size_t> Number(std::string_view digits, int base) {
  std::size_t n = 0;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n, base);
  if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size())
    return std::nullopt;
  return n;
}

}  // namespace

// Fills a Readings from the lines of a file, one line at a time.
class Readings::Parser {
 public:
  explicit Parser(Readings& r) : r_(r) {
    r_.basic_.assign(0x10000, 0);
    r_.pair_starts_.assign(kPairBits / 64, 0);
  }

  void Line(std::string_view line) {
    if (line.empty() || line.front() == '#') return;
    if (ended_) throw LineError{"text after the end line"};
    const std::size_t space = line.find(' ');
    if (space == std::string_view::npos) throw LineError{"no space between its two fields"};
    const std::string_view first = line.substr(0, space);
    const std::string_view rest = line.substr(space + 1);
    if (first == "end") {
      End(rest);
    } else if (rest.find(' ') != std::string_view::npos) {
      throw LineError{"more than two fields"};
    } else if (first.starts_with("U+")) {
      Characters(first.substr(2), rest);
    } else {
      AddPhrase(first, rest);
    }
  }

  bool ended() const { return ended_; }

 private:
  void Characters(std::string_view hex, std::string_view letters) {
    const auto start = hex.size() >= 4 && hex.size() <= 6 ? Number(hex, 16) : std::nullopt;
    // The line's own text is named only once it is known to be a code point.
    if (!start || *start > kLastCodePoint)
      throw LineError{"not a code point after U+ (4 to 6 hex digits up to 10FFFF)"};
    if (letters.empty()) throw LineError{"no initials after U+" + std::string(hex)};
    if (letters.size() - 1 > kLastCodePoint - *start)
      throw LineError{"the characters run past U+10FFFF"};
    for (std::size_t i = 0; i < letters.size(); ++i) {
      const char32_t c = static_cast<char32_t>(*start + i);
      const char letter = letters[i];
      if (!IsInitial(letter) && letter != kNoReading)
        throw LineError{"the initial of U+" + Hex(c) + " is not a letter A-Z or -"};
      if (c >= 0xD800 && c <= 0xDFFF) throw LineError{"U+" + Hex(c) + " is a surrogate"};
      char& slot = c < 0x10000 ? r_.basic_[c] : r_.others_[c];
      if (slot != 0) throw LineError{"U+" + Hex(c) + " is given twice"};
      slot = letter;
      if (letter != kNoReading) ++r_.character_count_;
    }
  }

  void AddPhrase(std::string_view utf8, std::string_view initials) {
    Phrase phrase;
    if (!DecodeUtf8(utf8, phrase.text)) throw LineError{"the phrase is not UTF-8"};
    if (phrase.text.size() < 2 || phrase.text.size() > kMaxPhraseLength)
      throw LineError{"a phrase has 2 to " + std::to_string(kMaxPhraseLength) + " characters"};
    if (std::any_of(phrase.text.begin(), phrase.text.end(), [](char32_t c) { return c < 0x80; }))
      throw LineError{"neither U+, end nor a phrase of Chinese characters"};
    if (initials.size() != phrase.text.size() ||
        !std::all_of(initials.begin(), initials.end(), IsInitial))
      throw LineError{"the phrase's initials are not one letter A-Z for each of its characters"};
    phrase.initials.assign(initials);
    const char32_t first = phrase.text.front();
    const std::size_t bit = PairBit(first, phrase.text[1]);
    r_.pair_starts_[bit / 64] |= std::uint64_t{1} << bit % 64;
    std::vector<Phrase>& group = r_.phrases_[first];
    const auto at = std::lower_bound(group.begin(), group.end(), phrase, Before);
    if (at != group.end() && at->text == phrase.text) throw LineError{"the phrase is given twice"};
    group.insert(at, std::move(phrase));
    ++r_.phrase_count_;
  }

  void End(std::string_view counts) {
    const std::size_t space = counts.find(' ');
    const auto characters = Number(counts.substr(0, space), 10);
    const auto phrases =
        space == std::string_view::npos ? std::nullopt : Number(counts.substr(space + 1), 10);
    if (!characters || !phrases) throw LineError{"the end line wants two counts"};
    if (*characters != r_.character_count_ || *phrases != r_.phrase_count_) {
      throw LineError{"the end line counts " + std::to_string(*characters) + " characters and " +
                      std::to_string(*phrases) + " phrases, the file holds " +
                      std::to_string(r_.character_count_) + " and " +
                      std::to_string(r_.phrase_count_)};
    }
    ended_ = true;
  }

  static std::string Hex(char32_t c) {
    char text[8];
    const auto [end, ec] =
        std::to_chars(text, text + sizeof text, static_cast<unsigned long>(c), 16);
    std::string hex(text, end);
    for (char& h : hex) h = static_cast<char>(h >= 'a' ? h - 'a' + 'A' : h);
    return std::string(hex.size() < 4 ? 4 - hex.size() : 0, '0') + hex;
  }

  Readings& r_;
  bool ended_ = false;
};

std::optional<Readings> Readings::Parse(std::string_view bytes, std::string* fault) {
  if (bytes.starts_with(kUtf8Bom)) bytes.remove_prefix(kUtf8Bom.size());
  if (bytes.empty()) {
    *fault = "the file is empty";
    return std::nullopt;
  }
  Readings readings;
  Parser parser(readings);
  std::size_t number = 0;
  try {
    while (!bytes.empty()) {
      ++number;
      const std::size_t end = bytes.find('\n');
      std::string_view line = bytes.substr(0, end);
      bytes.remove_prefix(end == std::string_view::npos ? bytes.size() : end + 1);
      if (line.ends_with('\r')) line.remove_suffix(1);
      if (number == 1) {
        if (line != kFormatLine)
          throw LineError{"not a readings file: its first line is not \"" +
                          std::string(kFormatLine) + "\""};
        continue;
      }
      parser.Line(line);
    }
    if (!parser.ended()) throw LineError{"the file ends before its end line: it is cut short"};
  } catch (const LineError& e) {
    *fault = "line " + std::to_string(number) + ": " + e.message;
    return std::nullopt;
  }
  return readings;
}

char Readings::InitialOf(char32_t c) const {
  char letter = 0;
  if (c < basic_.size()) {
    letter = basic_[c];
  } else if (const auto it = others_.find(c); it != others_.end()) {
    letter = it->second;
  }
  return letter == kNoReading ? 0 : letter;
}

const Readings::Phrase* Readings::LongestPhraseFrom(std::u32string_view text) const {
  const auto it = phrases_.find(text.front());
  if (it == phrases_.end()) return nullptr;
  const std::vector<Phrase>* group = &it->second;
  auto p = std::lower_bound(group->begin(), group->end(), text[1],
                            [](const Phrase& phrase, char32_t c) { return phrase.text[1] < c; });
  for (; p != group->end() && p->text[1] == text[1]; ++p)
    if (text.starts_with(p->text)) return &*p;
  return nullptr;
}

}  // namespace initials
