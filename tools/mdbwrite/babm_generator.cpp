/*
 * Builds a deterministic table of synthetic code-table rows. Each row's bm comes from its index
 * alone, while fm, name1 and jx come from a fixed-seed SplitMix64 stream, so the same row count
 * always yields the same rows. The generator is drawn from in a fixed order for each row: the fm
 * decision, then the optional suffix, then the name length, then one draw per name character.
 * Changing that order, or the number of draws, changes every later row.
 */
#include "tools/mdbwrite/babm_generator.h"

#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <string>

#include "tools/mdbwrite/code_table.h"

namespace mdbwrite {
namespace {

// Name characters with the uppercase initial of their reading.
struct NameChar {
  const char* utf8;
  char initial;
};
constexpr NameChar kNameChars[] = {
    {"病", 'B'}, {"症", 'Z'}, {"炎", 'Y'}, {"性", 'X'}, {"急", 'J'}, {"慢", 'M'}, {"肺", 'F'},
    {"胃", 'W'}, {"肠", 'C'}, {"肝", 'G'}, {"肾", 'S'}, {"心", 'X'}, {"脑", 'N'}, {"血", 'X'},
    {"管", 'G'}, {"骨", 'G'}, {"关", 'G'}, {"节", 'J'}, {"皮", 'P'}, {"肤", 'F'}, {"眼", 'Y'},
    {"耳", 'E'}, {"鼻", 'B'}, {"喉", 'H'}, {"口", 'K'}, {"腔", 'Q'}, {"牙", 'Y'}, {"龈", 'Y'},
    {"结", 'J'}, {"核", 'H'}, {"感", 'G'}, {"染", 'R'}, {"肿", 'Z'}, {"瘤", 'L'}, {"癌", 'A'},
    {"囊", 'N'}, {"综", 'Z'}, {"合", 'H'}, {"征", 'Z'}, {"损", 'S'}, {"伤", 'S'}, {"梗", 'G'},
    {"死", 'S'}, {"衰", 'S'}, {"竭", 'J'}, {"功", 'G'}, {"能", 'N'}, {"障", 'Z'}, {"碍", 'A'},
    {"畸", 'J'}, {"形", 'X'}, {"先", 'X'}, {"天", 'T'}, {"遗", 'Y'}, {"传", 'C'}, {"缺", 'Q'},
    {"陷", 'X'}, {"型", 'X'}, {"原", 'Y'}, {"发", 'F'}, {"继", 'J'}, {"部", 'B'}, {"位", 'W'},
    {"其", 'Q'}, {"他", 'T'}, {"未", 'W'}, {"特", 'T'}, {"指", 'Z'}, {"的", 'D'}, {"溃", 'K'},
    {"疡", 'Y'}, {"出", 'C'},
};
constexpr std::size_t kNameCharCount = sizeof kNameChars / sizeof kNameChars[0];

// SplitMix64 with a fixed seed: small, fast and the same everywhere.
class Random {
 public:
  std::uint64_t Next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // n must not be zero, since % by zero is undefined; every call here passes a positive constant.
  std::size_t Below(std::size_t n) { return static_cast<std::size_t>(Next() % n); }

 private:
  std::uint64_t state_ = 0x5A454C5641524F31ull;
};

}  // namespace

jet4::Table GenerateBabm(std::size_t rows) {
  // The limit keeps the code's letter within A..Z: i / 100000 stays below 26 for every i below
  // kMaxBabmRows.
  if (rows > kMaxBabmRows) {
    throw std::invalid_argument("at most " + std::to_string(kMaxBabmRows) +
                                " rows can be generated");
  }
  jet4::Table table{kCodeTableName, CodeTableColumns(), {}};
  table.rows.reserve(rows);
  Random rng;
  char code[16];
  for (std::size_t i = 0; i < rows; ++i) {
    // Example: i = 123456 gives 'A' + 1 = 'B', 123 % 100 = 23 and 456, so "B23.456"; the seven
    // characters and the terminator fit in code.
    std::snprintf(code, sizeof code, "%c%02zu.%03zu", static_cast<char>('A' + i / 100000),
                  (i / 1000) % 100, i % 1000);
    std::string fm;
    // About one row in ten gets an fm of x and three digits, such as "x042"; every other row keeps
    // an empty fm.
    if (rng.Below(10) == 0) {
      char suffix[8];
      std::snprintf(suffix, sizeof suffix, "x%03zu", rng.Below(1000));
      fm = suffix;
    }
    const std::size_t length = 4 + rng.Below(9);  // 4..12 characters
    std::string name;
    std::string initials;
    for (std::size_t k = 0; k < length; ++k) {
      // The name and its initials grow in step, so jx always has one letter per character of
      // name1. At 12 characters at most, both stay well under the 100 and 50 allowed for name1 and
      // jx.
      const NameChar& c = kNameChars[rng.Below(kNameCharCount)];
      name += c.utf8;
      initials += c.initial;
    }
    // The values go in the code table's column order: bm, fm, name1, jx.
    table.rows.push_back({std::string(code), std::move(fm), std::move(name), std::move(initials)});
  }
  return table;
}

}  // namespace mdbwrite
