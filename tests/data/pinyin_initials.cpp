#include "tests/data/pinyin_initials.h"

#include <iconv.h>

#include <cctype>
#include <cerrno>
#include <map>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace zelvaro::test {

namespace {

// GB2312 level 1 (0xB0A1-0xD7F9) is sorted by pinyin: the first code of each
// initial letter. No syllable starts with I, U or V.
struct Boundary {
  unsigned code;
  char letter;
};
constexpr Boundary kLevel1Starts[] = {
    {0xB0A1, 'A'}, {0xB0C5, 'B'}, {0xB2C1, 'C'}, {0xB4EE, 'D'}, {0xB6EA, 'E'}, {0xB7A2, 'F'},
    {0xB8C1, 'G'}, {0xB9FE, 'H'}, {0xBBF7, 'J'}, {0xBFA6, 'K'}, {0xC0AC, 'L'}, {0xC2E8, 'M'},
    {0xC4C3, 'N'}, {0xC5B6, 'O'}, {0xC5BE, 'P'}, {0xC6DA, 'Q'}, {0xC8BB, 'R'}, {0xC8F6, 'S'},
    {0xCBFA, 'T'}, {0xCDDA, 'W'}, {0xCEF4, 'X'}, {0xD1B9, 'Y'}, {0xD4D1, 'Z'},
};
constexpr unsigned kLevel1First = 0xB0A1;
constexpr unsigned kLevel1Last = 0xD7F9;

// Characters the level-1 order cannot answer for.
const std::map<std::string, char, std::less<>> kOverrides = {
    // Level 1, but filed under a reading other than the medical one.
    {"膀", 'P'},  // 膀胱 pang; filed under bang
    {"粘", 'N'},  // 粘连 nian; filed under zhan
    {"调", 'T'},  // 失调, 调整 tiao; filed under diao
    {"卒", 'C'},  // 卒中 cu; filed under zu
    // Level 2 is ordered by radical, so each hanzi needs its reading here.
    {"佝", 'G'},  // gou
    {"偻", 'L'},  // lou
    {"厥", 'J'},  // jue
    {"憩", 'Q'},  // qi
    {"桡", 'R'},  // rao
    {"潴", 'Z'},  // zhu
    {"疝", 'S'},  // shan
    {"疣", 'Y'},  // you
    {"疱", 'P'},  // pao
    {"疸", 'D'},  // dan
    {"痣", 'Z'},  // zhi
    {"痤", 'C'},  // cuo
    {"痫", 'X'},  // xian
    {"瘘", 'L'},  // lou
    {"瘙", 'S'},  // sao
    {"瘢", 'B'},  // ban
    {"癜", 'D'},  // dian
    {"癫", 'D'},  // dian
    {"睑", 'J'},  // jian
    {"睾", 'G'},  // gao
    {"窦", 'D'},  // dou
    {"耵", 'D'},  // ding
    {"聍", 'N'},  // ning
    {"肱", 'G'},  // gong
    {"胝", 'Z'},  // zhi
    {"胫", 'J'},  // jing
    {"胬", 'N'},  // nu
    {"胱", 'G'},  // guang
    {"胼", 'P'},  // pian
    {"腭", 'E'},  // e
    {"腱", 'J'},  // jian
    {"荨", 'X'},  // 荨麻疹 xun, not the plant's qian
    {"蛲", 'N'},  // nao
    {"谵", 'Z'},  // zhan
    {"贲", 'B'},  // ben
    {"踝", 'H'},  // huai
    {"酯", 'Z'},  // zhi
    {"颌", 'H'},  // he
    {"髁", 'K'},  // ke
    {"髋", 'K'},  // kuan
    {"髌", 'B'},  // bin
};

class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {
    if (cd_ == reinterpret_cast<iconv_t>(-1))
      throw std::runtime_error(std::string("iconv cannot convert to ") + to);
  }
  ~Converter() { iconv_close(cd_); }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  // nullopt if some character has no equivalent in the target charset.
  std::optional<std::string> Convert(std::string_view in) {
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    std::string out(in.size() * 4 + 8, '\0');
    char* src = const_cast<char*>(in.data());
    size_t src_left = in.size();
    char* dst = out.data();
    size_t dst_left = out.size();
    if (iconv(cd_, &src, &src_left, &dst, &dst_left) == static_cast<size_t>(-1)) {
      if (errno == EILSEQ || errno == EINVAL) return std::nullopt;
      throw std::runtime_error("iconv failed");
    }
    out.resize(out.size() - dst_left);
    return out;
  }

 private:
  iconv_t cd_;
};

std::vector<std::string> SplitUtf8(std::string_view s) {
  std::vector<std::string> chars;
  for (size_t i = 0; i < s.size();) {
    const auto lead = static_cast<unsigned char>(s[i]);
    const size_t len = lead < 0x80           ? 1
                       : (lead >> 5) == 0x6  ? 2
                       : (lead >> 4) == 0xE  ? 3
                       : (lead >> 3) == 0x1E ? 4
                                             : 0;
    if (len == 0 || i + len > s.size()) throw std::runtime_error("not UTF-8: " + std::string(s));
    for (size_t k = 1; k < len; ++k)
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80)
        throw std::runtime_error("not UTF-8: " + std::string(s));
    chars.emplace_back(s.substr(i, len));
    i += len;
  }
  return chars;
}

char Level1Initial(unsigned code) {
  char letter = 0;
  for (const Boundary& b : kLevel1Starts)
    if (code >= b.code) letter = b.letter;
  return letter;
}

}  // namespace

std::string PinyinInitials(const std::string& utf8_name) {
  Converter to_gb2312("GB2312", "UTF-8");
  std::string initials;
  for (const std::string& ch : SplitUtf8(utf8_name)) {
    if (ch.size() == 1) {
      const auto c = static_cast<unsigned char>(ch[0]);
      if (std::isalnum(c)) initials += static_cast<char>(std::toupper(c));
      continue;
    }
    if (auto it = kOverrides.find(ch); it != kOverrides.end()) {
      initials += it->second;
      continue;
    }
    const std::optional<std::string> gb = to_gb2312.Convert(ch);
    if (!gb || gb->size() != 2)
      throw std::runtime_error("not in GB2312 and no override: " + ch + " in " + utf8_name);
    const unsigned hi = static_cast<unsigned char>((*gb)[0]);
    const unsigned lo = static_cast<unsigned char>((*gb)[1]);
    const unsigned code = hi << 8 | lo;
    if (code >= kLevel1First && code <= kLevel1Last) {
      initials += Level1Initial(code);
    } else if (hi == 0xA1 || (hi == 0xA3 && !std::isalnum(static_cast<int>(lo - 0x80)))) {
      // Row 1 is punctuation; row 3 is ASCII in full width, whose punctuation
      // is dropped too. Other symbols (numerals, Greek, ...) have no rule.
    } else if (hi >= 0xA2 && hi <= 0xA9) {
      throw std::runtime_error("symbol with no initial: " + ch + " in " + utf8_name);
    } else {
      throw std::runtime_error("level-2 hanzi without override: " + ch + " in " + utf8_name);
    }
  }
  return initials;
}

bool IsGbk(const std::string& utf8_text) {
  Converter to_gbk("GBK", "UTF-8");
  return to_gbk.Convert(utf8_text).has_value();
}

}  // namespace zelvaro::test
