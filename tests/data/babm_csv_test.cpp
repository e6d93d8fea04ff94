// Checks data/babm.csv, the sample code table: file format, codes, chapters,
// and that every jx column holds the name's pinyin initials.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "tests/data/csv_file.h"
#include "tests/data/pinyin_initials.h"
#include "tests/support/file_bytes.h"

namespace zelvaro::test {
namespace {

// ---- the CSV reader itself ----

struct ParseCase {
  std::string text;
  std::vector<CsvRecord> records;
};

TEST(Rfc4180Reader, SplitsRecordsAndFields) {
  const ParseCase cases[] = {
      {"", {}},
      {"a,b\n", {{"a", "b"}}},
      {"a,b", {{"a", "b"}}},
      {"a,,\n,b\n", {{"a", "", ""}, {"", "b"}}},
      {"a,b\r\nc,d\r\n", {{"a", "b"}, {"c", "d"}}},
      {"\"x,y\",\"\"\n", {{"x,y", ""}}},
      {"\"say \"\"hi\"\"\",z\n", {{"say \"hi\"", "z"}}},
      {"\"two\nlines\",3\n", {{"two\nlines", "3"}}},
      {"伤寒,SH\n", {{"伤寒", "SH"}}},
  };
  for (const ParseCase& c : cases) EXPECT_EQ(ParseCsv(c.text), c.records) << "input: " << c.text;
}

TEST(Rfc4180Reader, RejectsMalformedInput) {
  const std::string cases[] = {
      "\"open,b\n",  // no closing quote
      "a\"b,c\n",    // quote inside an unquoted field
      "\"a\"b,c\n",  // text after the closing quote
      "a,b\rc,d\n",  // lone CR
  };
  for (const std::string& c : cases)
    EXPECT_THROW(ParseCsv(c), std::runtime_error) << "input: " << c;
}

// ---- the initials rule, on fixed text ----

struct InitialsCase {
  std::string name;
  std::string initials;
};

TEST(PinyinInitials, Level1BoundariesFallOnTheRightLetter) {
  // Each pair: the first hanzi of a letter's block and the last one before it.
  const InitialsCase cases[] = {
      {"啊", "A"}, {"澳", "A"}, {"芭", "B"}, {"怖", "B"}, {"擦", "C"}, {"错", "C"}, {"搭", "D"},
      {"堕", "D"}, {"蛾", "E"}, {"贰", "E"}, {"发", "F"}, {"咐", "F"}, {"噶", "G"}, {"过", "G"},
      {"哈", "H"}, {"祸", "H"}, {"击", "J"}, {"骏", "J"}, {"喀", "K"}, {"阔", "K"}, {"垃", "L"},
      {"络", "L"}, {"妈", "M"}, {"穆", "M"}, {"拿", "N"}, {"诺", "N"}, {"哦", "O"}, {"沤", "O"},
      {"啪", "P"}, {"瀑", "P"}, {"期", "Q"}, {"群", "Q"}, {"然", "R"}, {"弱", "R"}, {"撒", "S"},
      {"所", "S"}, {"塌", "T"}, {"唾", "T"}, {"挖", "W"}, {"误", "W"}, {"昔", "X"}, {"迅", "X"},
      {"压", "Y"}, {"孕", "Y"}, {"匝", "Z"}, {"座", "Z"},
  };
  for (const InitialsCase& c : cases) EXPECT_EQ(PinyinInitials(c.name), c.initials) << c.name;
}

TEST(PinyinInitials, KeepsLettersAndDigitsAndDropsPunctuation) {
  const InitialsCase cases[] = {
      {"伤寒", "SH"},
      {"2型糖尿病", "2XTNB"},
      {"IgA肾病", "IGASB"},
      {"HIV病", "HIVB"},
      {"葡萄糖-6-磷酸", "PTT6LS"},
      {"多指（趾）畸形", "DZZJX"},
      {"单胎，在医院内出生", "DTZYYNCS"},
      {"跌倒、滑倒", "DDHD"},
      {"膀胱", "PG"},  // override beats the level-1 placement
      {"脑卒中", "NCZ"},
      {"疝", "S"},  // level 2
  };
  for (const InitialsCase& c : cases) EXPECT_EQ(PinyinInitials(c.name), c.initials) << c.name;
}

TEST(PinyinInitials, RejectsCharactersWithoutARule) {
  const std::string cases[] = {
      "亍",              // level 2, not in the override table
      "喆",              // GBK but not GB2312
      "\xEF\xBC\x92型",  // full-width digit 2
      "Ⅷ因子",           // Roman numeral symbol
      "\xE4\xBC",        // truncated UTF-8
  };
  for (const std::string& c : cases) EXPECT_THROW(PinyinInitials(c), std::runtime_error) << c;
}

// ---- the sample file ----

struct Row {
  std::string bm, fm, name, jx;
  int line;  // 1-based line in the file, for messages
};

struct Sample {
  std::string bytes;
  CsvRecord header;
  std::vector<Row> rows;
};

const Sample& LoadSample() {
  static const Sample sample = [] {
    Sample s;
    s.bytes = ReadFileBytes(ZELVARO_SAMPLE_CSV);
    std::vector<CsvRecord> records = ParseCsv(s.bytes);
    if (records.empty()) throw std::runtime_error("empty sample file");
    s.header = records.front();
    for (size_t i = 1; i < records.size(); ++i) {
      const CsvRecord& r = records[i];
      if (r.size() != 4)
        throw std::runtime_error("line " + std::to_string(i + 1) + " has " +
                                 std::to_string(r.size()) + " fields");
      s.rows.push_back({r[0], r[1], r[2], r[3], static_cast<int>(i + 1)});
    }
    return s;
  }();
  return sample;
}

std::string Where(const Row& r) {
  return "line " + std::to_string(r.line) + " " + r.bm + r.fm + " " + r.name;
}

size_t CodePoints(const std::string& s) {
  return static_cast<size_t>(std::count_if(
      s.begin(), s.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

TEST(SampleFile, IsUtf8WithLfLineEnds) {
  const std::string& bytes = LoadSample().bytes;
  ASSERT_FALSE(bytes.empty());
  EXPECT_NE(bytes.rfind("\xEF\xBB\xBF", 0), 0u) << "starts with a byte order mark";
  EXPECT_EQ(bytes.find('\r'), std::string::npos) << "has a CR";
  EXPECT_EQ(bytes.back(), '\n') << "last line has no line end";
  EXPECT_EQ(bytes.find("\n\n"), std::string::npos) << "has an empty line";
}

TEST(SampleFile, HeaderNamesTheColumns) {
  EXPECT_EQ(LoadSample().header, (CsvRecord{"bm", "fm", "name1", "jx"}));
}

TEST(SampleFile, HasAtLeast600Rows) { EXPECT_GE(LoadSample().rows.size(), 600u); }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// ^[A-Z][0-9]{2}\.[0-9X][0-9]{2}$, the pattern data/README.md gives.
bool IsCode(const std::string& s) {
  return s.size() == 7 && s[0] >= 'A' && s[0] <= 'Z' && IsDigit(s[1]) && IsDigit(s[2]) &&
         s[3] == '.' && (IsDigit(s[4]) || s[4] == 'X') && IsDigit(s[5]) && IsDigit(s[6]);
}

// ^x[0-9]{3}$
bool IsExtension(const std::string& s) {
  return s.size() == 4 && s[0] == 'x' && IsDigit(s[1]) && IsDigit(s[2]) && IsDigit(s[3]);
}

TEST(CodePattern, AcceptsOnlyWellFormedCodes) {
  for (const char* good : {"A01.000", "A38.X00", "Z99.299", "U07.100"})
    EXPECT_TRUE(IsCode(good)) << good;
  for (const char* bad :
       {"A01.00", "A01.0000", "a01.000", "A1.0000", "A01-000", "A01.0X0", "A0X.000", ""})
    EXPECT_FALSE(IsCode(bad)) << bad;
  EXPECT_TRUE(IsExtension("x001"));
  for (const char* bad : {"X001", "x01", "x0001", "x00a", "001x"})
    EXPECT_FALSE(IsExtension(bad)) << bad;
}

TEST(SampleFile, CodesFollowThePattern) {
  size_t extensions = 0;
  for (const Row& r : LoadSample().rows) {
    EXPECT_TRUE(IsCode(r.bm)) << Where(r);
    if (!r.fm.empty()) {
      ++extensions;
      EXPECT_TRUE(IsExtension(r.fm)) << Where(r);
    }
  }
  EXPECT_GT(extensions, 0u);
}

TEST(SampleFile, CodeAndExtensionPairsAreUnique) {
  std::set<std::pair<std::string, std::string>> seen;
  for (const Row& r : LoadSample().rows)
    EXPECT_TRUE(seen.emplace(r.bm, r.fm).second) << "repeated: " << Where(r);
}

TEST(SampleFile, ExtensionRowsHaveABaseRow) {
  std::set<std::string> base;
  for (const Row& r : LoadSample().rows)
    if (r.fm.empty()) base.insert(r.bm);
  for (const Row& r : LoadSample().rows) {
    if (!r.fm.empty()) {
      EXPECT_TRUE(base.count(r.bm)) << "no base row for " << Where(r);
    }
  }
}

TEST(SampleFile, CoversAllChapters) {
  struct Chapter {
    const char* first;
    const char* last;
  };
  const Chapter chapters[] = {
      {"A00", "B99"}, {"C00", "D48"}, {"D50", "D89"}, {"E00", "E90"}, {"F00", "F99"},
      {"G00", "G99"}, {"H00", "H59"}, {"H60", "H95"}, {"I00", "I99"}, {"J00", "J99"},
      {"K00", "K93"}, {"L00", "L99"}, {"M00", "M99"}, {"N00", "N99"}, {"O00", "O99"},
      {"P00", "P96"}, {"Q00", "Q99"}, {"R00", "R99"}, {"S00", "T98"}, {"V01", "Y98"},
      {"Z00", "Z99"}, {"U00", "U85"},
  };
  std::map<int, int> rows_per_chapter;
  for (const Row& r : LoadSample().rows) {
    const std::string category = r.bm.substr(0, 3);
    int found = 0;
    for (int i = 0; i < 22; ++i) {
      if (category >= chapters[i].first && category <= chapters[i].last) {
        found = i + 1;
        break;
      }
    }
    EXPECT_NE(found, 0) << "category in no chapter: " << Where(r);
    ++rows_per_chapter[found];
  }
  for (int i = 1; i <= 22; ++i) EXPECT_GT(rows_per_chapter[i], 0) << "no row in chapter " << i;
}

TEST(SampleFile, FieldsFitTheirColumns) {
  // Widths of the text columns in the built database.
  for (const Row& r : LoadSample().rows) {
    EXPECT_FALSE(r.name.empty()) << Where(r);
    EXPECT_FALSE(r.jx.empty()) << Where(r);
    EXPECT_LE(CodePoints(r.bm), 20u) << Where(r);
    EXPECT_LE(CodePoints(r.fm), 10u) << Where(r);
    EXPECT_LE(CodePoints(r.name), 100u) << Where(r);
    EXPECT_LE(CodePoints(r.jx), 50u) << Where(r);
    for (const std::string* f : {&r.bm, &r.fm, &r.name, &r.jx})
      EXPECT_TRUE(f->empty() || (f->front() != ' ' && f->back() != ' '))
          << "padded field: " << Where(r);
  }
}

TEST(SampleFile, NamesAreGbk) {
  for (const Row& r : LoadSample().rows) EXPECT_TRUE(IsGbk(r.name)) << Where(r);
}

bool OnlyHanzi(const std::string& name) {
  // Every character three UTF-8 bytes long in U+4E00..U+9FFF (E4 B8 80 .. E9 BF BF).
  if (name.empty() || name.size() % 3 != 0) return false;
  for (size_t i = 0; i < name.size(); i += 3) {
    const auto b0 = static_cast<unsigned char>(name[i]);
    const auto b1 = static_cast<unsigned char>(name[i + 1]);
    if (b0 < 0xE4 || b0 > 0xE9 || (b0 == 0xE4 && b1 < 0xB8)) return false;
  }
  return true;
}

void ExpectComputedInitials(bool hanzi_only) {
  size_t checked = 0;
  for (const Row& r : LoadSample().rows) {
    if (OnlyHanzi(r.name) != hanzi_only) continue;
    ++checked;
    try {
      EXPECT_EQ(r.jx, PinyinInitials(r.name)) << Where(r);
    } catch (const std::exception& e) {
      ADD_FAILURE() << Where(r) << ": " << e.what();
    }
  }
  EXPECT_GT(checked, 0u);
}

TEST(SampleFile, HanziNamesHaveTheirInitials) { ExpectComputedInitials(true); }

TEST(SampleFile, MixedNamesKeepLettersAndDigitsAndDropPunctuation) {
  ExpectComputedInitials(false);
}

}  // namespace
}  // namespace zelvaro::test
