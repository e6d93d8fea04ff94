// The pinyin initials rule on names, with the shipped readings file; NFKC
// against Unicode's own conformance test; the readings file's reader on
// damaged files.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <ostream>
#include <sstream>

#include "tests/support/file_bytes.h"
#include "tools/initials/name_initials.h"
#include "tools/initials/nfkc.h"
#include "tools/initials/readings.h"
#include "tools/initials/unicode_tables.h"
#include "tools/initials/utf8.h"

namespace writer_test {
namespace {

using initials::NameReader;
using initials::Readings;

// Parses the shipped readings once, on first call, into a function-local static. If parsing fails,
// the initializer throws with the file's path and the fault, and by the language's rule the next
// call tries the initialization again.
const Readings& ShippedReadings() {
  static const Readings readings = [] {
    std::string fault;
    auto parsed = Readings::Parse(zelvaro::test::ReadFileBytes(ZELVARO_READINGS_FILE), &fault);
    if (!parsed) throw std::runtime_error(std::string(ZELVARO_READINGS_FILE) + ": " + fault);
    return std::move(*parsed);
  }();
  return readings;
}

// One row of the rule's table: a name, the initials it must give, and the characters it must
// report as having no initial.
struct NameCase {
  std::string name;
  std::string initials;
  std::vector<std::pair<std::size_t, char32_t>> unread;  // index in the name, character after NFKC
};

// gtest's hook for printing a parameter, so a failing case is shown by its name rather than as a
// byte dump of the struct.
void PrintTo(const NameCase& c, std::ostream* os) { *os << c.name; }

class NameInitials : public ::testing::TestWithParam<NameCase> {};

// Checks three things: the initials, the list of unread characters, and that each unread entry's
// typed character is the one at that index in the name as decoded before NFKC. For "体温≥38℃", ℃ at
// index 5 normalizes to °C, so C gives an initial and ° is reported at index 5, while its typed
// character stays ℃.
TEST_P(NameInitials, FollowTheRule) {
  NameReader reader(ShippedReadings());
  const initials::NameInitials& got = reader.Read(GetParam().name);
  EXPECT_EQ(got.initials, GetParam().initials);
  std::vector<std::pair<std::size_t, char32_t>> unread;
  for (const initials::Unread& u : got.unread) unread.emplace_back(u.index, u.character);
  // Decodes without normalizing, so indexes count code points of the name as typed. The last case
  // needs the bad byte 0xFF to decode to U+FFFD at index 1.
  const std::u32string name = [&] {
    std::u32string decoded;
    initials::DecodeUtf8(GetParam().name, decoded);
    return decoded;
  }();
  // at() throws if a reported index lies past the decoded name, which turns a bad index into a
  // failure.
  for (const initials::Unread& u : got.unread) EXPECT_EQ(u.typed, name.at(u.index));
  EXPECT_EQ(unread, GetParam().unread);
}

// Cases are named by their position, because gtest only accepts letters, digits and underscores in
// test names and these names are Chinese.
INSTANTIATE_TEST_SUITE_P(
    Rule, NameInitials,
    ::testing::Values(
        // A character's reading depends on its neighbours.
        NameCase{"膀胱结石", "PGJS", {}}, NameCase{"肩膀挫伤", "JBCS", {}},
        NameCase{"重度贫血", "ZDPX", {}}, NameCase{"重复肾", "CFS", {}},
        NameCase{"长期卧床", "CQWC", {}}, NameCase{"生长激素缺乏症", "SZJSQFZ", {}},
        NameCase{"咯血", "KX", {}}, NameCase{"疟疾", "NJ", {}}, NameCase{"脑卒中", "NCZ", {}},
        NameCase{"荨麻疹", "XMZ", {}}, NameCase{"新生儿黄疸", "XSEHD", {}},
        // Latin letters and digits kept and upper-cased, punctuation dropped.
        NameCase{"2型糖尿病", "2XTNB", {}}, NameCase{"IgA肾病", "IGASB", {}},
        NameCase{"葡萄糖-6-磷酸脱氢酶缺乏", "PTT6LSTQMQF", {}},
        NameCase{"多指（趾）畸形", "DZZJX", {}}, NameCase{"霍乱，古典型。", "HLGDX", {}},
        NameCase{"伤寒 \t伤寒", "SHSH", {}},
        // NFKC first: full-width letters and digits, Roman numerals, a
        // parenthesised ideograph, the micro sign as Greek mu.
        NameCase{"ＨＩＶ病", "HIVB", {}}, NameCase{"１型糖尿病", "1XTNB", {}},
        NameCase{"Ⅱ度烧伤", "IIDSS", {}}, NameCase{"㈠类", "YL", {}}, NameCase{"µ链病", "MLB", {}},
        // Greek letters give their Latin names' initials, accented ones too.
        NameCase{"α地中海贫血", "ADZHPX", {}}, NameCase{"β受体", "BST", {}},
        NameCase{"γ-谷氨酰转移酶", "GGAXZYM", {}}, NameCase{"Δ波", "DB", {}},
        NameCase{"κ轻链", "KQL", {}}, NameCase{"ά", "A", {}},
        // Characters with no initial are reported, at their place in the name,
        // and the rest still gives its initials.
        NameCase{"伤寒＋霍乱", "SHHL", {{2, U'+'}}},
        NameCase{"体温≥38℃", "TW38C", {{2, U'≥'}, {5, U'°'}}},
        NameCase{"Ångström", "NGSTRM", {{0, U'Å'}, {6, U'ö'}}},
        NameCase{"𠀁伤寒", "SH", {{0, U'𠀁'}}},
        NameCase{"伤寒\U0001F600", "SH", {{2, U'\U0001F600'}}},
        // Combining marks compose first: e with an acute accent is é, not e.
        NameCase{"e\u0301", "", {{0, U'é'}}}, NameCase{"", "", {}}, NameCase{"（）", "", {}},
        NameCase{std::string("\xE4\xBC\xA4\xFF"), "S", {{1, U'\uFFFD'}}}),
    [](const auto& info) { return "name_" + std::to_string(info.index); });

// Unicode's conformance test: for every line, NFKC of each of the five
// columns is the fourth. Read from the Unicode data package as Debian ships it.
TEST(Nfkc, PassesUnicodeNormalizationTest) {
  // Needs bzip2 and the installed NormalizationTest file. If either is missing, the empty output
  // fails the size check below rather than popen itself.
  const std::string command = "bzip2 -dc /usr/share/unicode/NormalizationTest.txt.bz2";
  // pclose is the deleter, so the pipe is closed and the child process reaped on every exit from
  // the test, ASSERT returns included.
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  ASSERT_NE(pipe, nullptr);
  std::string text;
  char buffer[65536];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe.get())) > 0;)
    text.append(buffer, n);
  ASSERT_GT(text.size(), 1000000u) << command << " gave too little";
  // The file's header names its Unicode version, which must match the version the tables were
  // built from. Otherwise differences between versions would show up as NFKC failures.
  ASSERT_NE(text.find("NormalizationTest-" + std::string(initials::unicode::kUnicodeVersion)),
            std::string::npos)
      << "the tables are not of the test's Unicode version";

  // Turns a field of space-separated hex code points, such as "1E0A 0323", into a string of those
  // code points.
  const auto code_points = [](const std::string& field) {
    std::u32string s;
    std::istringstream in(field);
    for (std::string hex; in >> hex;) s += static_cast<char32_t>(std::stoul(hex, nullptr, 16));
    return s;
  };
  std::size_t lines = 0, failures = 0;
  initials::Normalized got;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    // Lines starting with @ head the file's parts and hold no data.
    if (line.empty() || line[0] == '#' || line[0] == '@') continue;
    std::vector<std::u32string> columns;
    std::istringstream fields(line);
    // Only the first five fields are read, so the trailing comment on each line is never parsed as
    // a column.
    for (std::string field; columns.size() < 5 && std::getline(fields, field, ';');)
      columns.push_back(code_points(field));
    ASSERT_EQ(columns.size(), 5u) << line;
    ++lines;
    for (const std::u32string& column : columns) {
      initials::ToNfkc(column, got);
      // Because && short-circuits, failures is counted only on a real difference. It counts every
      // difference but prints just the first ten.
      if (got.text != columns[3] && ++failures <= 10) ADD_FAILURE() << "NFKC differs: " << line;
      // sources must run parallel to text: one origin index per output code point.
      EXPECT_EQ(got.sources.size(), got.text.size());
    }
  }
  // A floor on the line count catches a truncated or wrong file that still passed the size check.
  EXPECT_GT(lines, 19000u);
  EXPECT_EQ(failures, 0u);
}

// sources gives, for each output code point, the index of the input code point it came from.
TEST(Nfkc, KeepsWhereEachCharacterCameFrom) {
  initials::Normalized got;
  // ﬁ becomes two letters from one; e and its accent become one from two.
  initials::ToNfkc(U"aﬁe\u0301Ⅱ", got);
  EXPECT_EQ(got.text, U"afiéII");
  EXPECT_EQ(got.sources, (std::vector<std::size_t>{0, 1, 1, 2, 4, 4}));
}

// ---- the readings file --------------------------------------------------------

const std::string kSmallFile =
    "zelvaro-pinyin-initials 1\n"
    "# a comment\n"
    "\n"
    "U+4E2D Z\n"   // 中
    "U+91CD Z\n"   // 重
    "U+590D F-\n"  // 复, then U+590E without a reading
    "重复 CF\n"
    "重复性 CFX\n"
    "U+6027 X\n"  // 性
    "end 4 2\n";

// The end line counts 4 characters: 中, 重, 复, and U+590E, whose "-" reading still counts. InitialOf
// returns 0 both for that "-" and for a character absent from the file.
TEST(ReadingsFile, ReadsCharactersAndTheLongestPhrase) {
  std::string fault;
  const auto readings = Readings::Parse(kSmallFile, &fault);
  ASSERT_TRUE(readings) << fault;
  EXPECT_EQ(readings->character_count(), 4u);
  EXPECT_EQ(readings->phrase_count(), 2u);
  EXPECT_EQ(readings->InitialOf(U'重'), 'Z');
  EXPECT_EQ(readings->InitialOf(U'\u590E'), 0);
  EXPECT_EQ(readings->InitialOf(U'伤'), 0);
  NameReader reader(*readings);
  // The longest phrase wins at each place: 重复性 gives CFX, then 重复 gives CF because 重复重 is no
  // phrase, and the lone 重 gives Z.
  EXPECT_EQ(reader.Read("重复性重复重").initials, "CFXCFZ");
  // The same file as Windows' Notepad saves it: a byte order mark, CRLF.
  std::string crlf = "\xEF\xBB\xBF";
  // Converts every LF to CRLF and prepends a UTF-8 byte order mark.
  for (char c : kSmallFile) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  EXPECT_TRUE(Readings::Parse(crlf, &fault)) << fault;
}

// The phrases contain characters outside the basic plane that have no reading of their own. They
// still get initials from the phrases: QC, then CW, then Z for the last 重.
TEST(ReadingsFile, FindsPhrasesBeyondTheBasicPlane) {
  std::string fault;
  const auto readings = Readings::Parse(
      "zelvaro-pinyin-initials 1\n"
      "U+91CD Z\n"  // 重
      "\U00020000\u91CD QC\n"
      "\u91CD\U00020001 CW\n"
      "end 1 2\n",
      &fault);
  ASSERT_TRUE(readings) << fault;
  NameReader reader(*readings);
  EXPECT_EQ(reader.Read("\U00020000\u91CD\u91CD\U00020001\u91CD").initials, "QCCWZ");
}

struct DamagedCase {
  std::string name;
  std::string text;
  std::string fault;
};

void PrintTo(const DamagedCase& c, std::ostream* os) { *os << c.name; }

class DamagedReadingsFile : public ::testing::TestWithParam<DamagedCase> {};

// A damaged file must give no readings, and the fault must be exactly the expected message, line
// number included.
TEST_P(DamagedReadingsFile, FailsWithTheLineAndWhy) {
  std::string fault;
  EXPECT_FALSE(Readings::Parse(GetParam().text, &fault));
  EXPECT_EQ(fault, GetParam().fault);
}

const std::string kHead = "zelvaro-pinyin-initials 1\n";

// These cases show that a U+ line's initials cover consecutive code points, one letter each. So
// U+4E2C ZZ also covers U+4E2D, giving "twice". U+D7FF AB reaches U+D800, a surrogate, and
// U+10FFFF AB runs past Unicode.
INSTANTIATE_TEST_SUITE_P(
    Faults, DamagedReadingsFile,
    ::testing::Values(
        DamagedCase{"empty", "", "the file is empty"},
        DamagedCase{
            "other_file", "bm,fm,name1,jx\n",
            "line 1: not a readings file: its first line is not \"zelvaro-pinyin-initials 1\""},
        DamagedCase{
            "newer_format", "zelvaro-pinyin-initials 2\nend 0 0\n",
            "line 1: not a readings file: its first line is not \"zelvaro-pinyin-initials 1\""},
        DamagedCase{"cut_short", kHead + "U+4E2D Z\n重", "line 3: no space between its two fields"},
        DamagedCase{"ascii_phrase", kHead + "ab AB\nend 0 1\n",
                    "line 2: neither U+, end nor a phrase of Chinese characters"},
        DamagedCase{"cut_at_a_line_end", kHead + "U+4E2D Z\n",
                    "line 2: the file ends before its end line: it is cut short"},
        DamagedCase{
            "lost_lines", kHead + "U+4E2D Z\nend 2 0\n",
            "line 3: the end line counts 2 characters and 0 phrases, the file holds 1 and 0"},
        DamagedCase{"after_the_end", kHead + "end 0 0\nU+4E2D Z\n",
                    "line 3: text after the end line"},
        DamagedCase{"end_without_counts", kHead + "end 0\n",
                    "line 2: the end line wants two counts"},
        DamagedCase{"lower_case", kHead + "U+4E2D z\nend 1 0\n",
                    "line 2: the initial of U+4E2D is not a letter A-Z or -"},
        DamagedCase{"twice", kHead + "U+4E2D Z\nU+4E2C ZZ\nend 3 0\n",
                    "line 3: U+4E2D is given twice"},
        DamagedCase{"surrogate", kHead + "U+D7FF AB\nend 2 0\n", "line 2: U+D800 is a surrogate"},
        DamagedCase{"past_unicode", kHead + "U+10FFFF AB\nend 2 0\n",
                    "line 2: the characters run past U+10FFFF"},
        DamagedCase{"huge_code_point", kHead + "U+FFFFFFFFFFFFFFFFFF A\nend 1 0\n",
                    "line 2: not a code point after U+ (4 to 6 hex digits up to 10FFFF)"},
        DamagedCase{"no_initials", kHead + "U+4E2D \nend 0 0\n",
                    "line 2: no initials after U+4E2D"},
        DamagedCase{"no_space", kHead + "U+4E2DZ\n", "line 2: no space between its two fields"},
        DamagedCase{"three_fields", kHead + "重复 C F\n", "line 2: more than two fields"},
        DamagedCase{
            "phrase_count", kHead + "重复 CFX\nend 0 1\n",
            "line 2: the phrase's initials are not one letter A-Z for each of its characters"},
        DamagedCase{"phrase_of_one", kHead + "重 Z\nend 0 1\n",
                    "line 2: a phrase has 2 to 16 characters"},
        DamagedCase{"phrase_twice", kHead + "重复 CF\n重复 ZF\nend 0 2\n",
                    "line 3: the phrase is given twice"},
        DamagedCase{"phrase_not_utf8", kHead + "\xD6\xD8\xB8\xB4 CF\nend 0 1\n",
                    "line 2: the phrase is not UTF-8"}),
    [](const auto& info) { return info.param.name; });

// Every cut of the shipped file fails with a message, never reads as whole.
TEST(ReadingsFile, ShippedFileCutAnywhereIsRefused) {
  // Every prefix of the file must fail with a non-empty fault.
  const std::string bytes = zelvaro::test::ReadFileBytes(ZELVARO_READINGS_FILE);
  std::string fault;
  ASSERT_TRUE(Readings::Parse(bytes, &fault)) << fault;
  ASSERT_EQ(bytes.back(), '\n');
  // Without the last line break the file is still whole.
  for (std::size_t size = 0; size + 1 < bytes.size(); size += size + 40 < bytes.size() ? 997 : 1) {
    fault.clear();
    EXPECT_FALSE(Readings::Parse(std::string_view(bytes).substr(0, size), &fault)) << size;
    EXPECT_FALSE(fault.empty()) << size;
  }
}

}  // namespace
}  // namespace writer_test
