#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "tests/support/utf8.h"
#include "text/text.h"
#include "text/utf8.h"

namespace {

using text::FindLastSingleByteChar;
using text::FromUtf8;
using text::ToUtf8;

struct ScanCase {
  std::string text;
  std::size_t expected;
};

class LastBackslash : public testing::TestWithParam<ScanCase> {};

TEST_P(LastBackslash, StepsOverDoubleByteCharacters) {
  EXPECT_EQ(FindLastSingleByteChar(GetParam().text, '\\'), GetParam().expected);
}

// 0x81 0x5C is one character whose trail byte equals a backslash.
INSTANTIATE_TEST_SUITE_P(Cases, LastBackslash,
                         testing::Values(ScanCase{"C:\\Tools\\Codes/db1.mdb", 8},
                                         ScanCase{"C:/db1.mdb", std::string::npos},
                                         ScanCase{"", std::string::npos},
                                         ScanCase{"C:\\Tools\\\x81\x5C/db1.mdb", 8},
                                         ScanCase{"\x81\x5C", std::string::npos},
                                         ScanCase{"a\\\x81\x5C\\b", 4},
                                         // A lead byte at the very end has no trail byte to take.
                                         ScanCase{"a\\\x81", 1}));

struct RoundTrip {
  std::string utf8;
  std::string gb18030;
};

class Conversion : public testing::TestWithParam<RoundTrip> {};

TEST_P(Conversion, BothWays) {
  EXPECT_EQ(FromUtf8(GetParam().utf8), GetParam().gb18030);
  EXPECT_EQ(ToUtf8(GetParam().gb18030), GetParam().utf8);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Conversion,
    testing::Values(RoundTrip{"", ""}, RoundTrip{"A01.000", "A01.000"},
                    RoundTrip{"伤寒", "\xC9\xCB\xBA\xAE"},
                    // Outside code page 936 and outside the basic plane: four-byte forms.
                    RoundTrip{"€", "\xA2\xE3"}, RoundTrip{"𠀀", "\x95\x32\x82\x36"},
                    RoundTrip{"乗", "\x81\x5C"}));

struct Utf8Case {
  const char* name;
  std::string bytes;
  char32_t code_point;  // text::utf8::kMalformed for a sequence that is not UTF-8
  int length;           // bytes taken
};

void PrintTo(const Utf8Case& c, std::ostream* os) { *os << c.name; }

class Utf8Decoder : public testing::TestWithParam<Utf8Case> {};

TEST_P(Utf8Decoder, TakesOneCharacterOrOneByte) {
  // Exactly the bytes, so that a read past their end is one the sanitizer sees.
  const std::vector<unsigned char> bytes(GetParam().bytes.begin(), GetParam().bytes.end());
  int length = 0;
  EXPECT_EQ(text::utf8::Next(bytes.data(), bytes.data() + bytes.size(), length),
            GetParam().code_point);
  EXPECT_EQ(length, GetParam().length);
}

constexpr char32_t kMalformed = text::utf8::kMalformed;

INSTANTIATE_TEST_SUITE_P(
    Cases, Utf8Decoder,
    testing::Values(Utf8Case{"ascii", "Ab", U'A', 1}, Utf8Case{"two_bytes", "\xC2\x80", 0x80, 2},
                    Utf8Case{"cjk", "伤寒", 0x4F24, 3}, Utf8Case{"full_width", "Ｈ", 0xFF28, 3},
                    Utf8Case{"last_of_the_basic_plane", "\xEF\xBF\xBF", 0xFFFF, 3},
                    Utf8Case{"last_before_surrogates", "\xED\x9F\xBF", 0xD7FF, 3},
                    Utf8Case{"non_bmp", "𠀀", 0x20000, 4},
                    Utf8Case{"max_code_point", "\xF4\x8F\xBF\xBF", 0x10FFFF, 4},
                    Utf8Case{"overlong_two", "\xC0\x80", kMalformed, 1},
                    Utf8Case{"overlong_two_c1", "\xC1\xBF", kMalformed, 1},
                    Utf8Case{"overlong_three", "\xE0\x9F\xBF", kMalformed, 1},
                    Utf8Case{"overlong_four", "\xF0\x8F\xBF\xBF", kMalformed, 1},
                    Utf8Case{"surrogate", "\xED\xA0\x80", kMalformed, 1},
                    Utf8Case{"beyond_10ffff", "\xF4\x90\x80\x80", kMalformed, 1},
                    Utf8Case{"lead_f5", "\xF5\x80\x80\x80", kMalformed, 1},
                    Utf8Case{"lead_ff", "\xFF", kMalformed, 1},
                    Utf8Case{"lone_continuation", "\x80", kMalformed, 1},
                    Utf8Case{"cut_short", "\xE4\xBC", kMalformed, 1},
                    Utf8Case{"non_bmp_cut_short", "\xF0\xA0\x80", kMalformed, 1},
                    Utf8Case{"bad_continuation", "\xE4\x41\xA4", kMalformed, 1}),
    [](const auto& info) { return std::string(info.param.name); });

struct Utf16Case {
  std::string gb18030;
  std::u16string utf16;
};

class Utf16Conversion : public testing::TestWithParam<Utf16Case> {};

TEST_P(Utf16Conversion, BothWays) {
  EXPECT_EQ(text::ToUtf16(GetParam().gb18030), GetParam().utf16);
  EXPECT_EQ(text::FromUtf16(GetParam().utf16), GetParam().gb18030);
}

// The Windows API's wide text: a character beyond the basic plane is a surrogate pair.
INSTANTIATE_TEST_SUITE_P(Cases, Utf16Conversion,
                         testing::Values(Utf16Case{"", u""}, Utf16Case{"A01.000", u"A01.000"},
                                         Utf16Case{"\xC9\xCB\xBA\xAE", u"伤寒"},
                                         Utf16Case{"\xA2\xE3", u"€"},
                                         Utf16Case{"\x81\x5C/", u"乗/"},
                                         Utf16Case{"a\x95\x32\x82\x36z", u"a𠀀z"}));

TEST(Utf16Conversion, BrokenInputIsReplacedNotDropped) {
  EXPECT_EQ(text::ToUtf16("a\xC9"), u"a\uFFFD");
  // Unpaired surrogates, high at the end, low alone, high before a non-surrogate.
  EXPECT_EQ(text::FromUtf16(std::u16string(u"a") + char16_t{0xD840}), "a?");
  EXPECT_EQ(text::FromUtf16(std::u16string(1, char16_t{0xDC00}) + u"b"), "?b");
  EXPECT_EQ(text::FromUtf16(std::u16string(1, char16_t{0xD840}) + u"伤"), "?\xC9\xCB");
}

TEST(Conversion, MalformedInputIsReplacedNotDropped) {
  EXPECT_EQ(FromUtf8("a\xFF"
                     "b"),
            "a?b");
  EXPECT_EQ(ToUtf8("a\xC9"), "a\xEF\xBF\xBD");
  EXPECT_EQ(ToUtf8("\xC9\xCB\x81"), "伤\xEF\xBF\xBD");
}

}  // namespace

namespace {

using zelvaro::test::Utf8Of;

// Every character of every plane survives the trip to GB18030 and back, and
// maps to a distinct byte sequence. The one exception: a handful of private-use
// code points whose byte sequences GB18030-2022 gave to standard characters.
TEST(Conversion, EveryCharacterRoundTrips) {
  std::set<std::string> seen;
  int private_use_without_form = 0;
  for (char32_t cp = 1; cp <= 0x10FFFF; cp += (cp < 0x10000 ? 1 : 97)) {
    if (cp >= 0xD800 && cp <= 0xDFFF) continue;
    const std::string utf8 = Utf8Of(cp);
    const text::Text gb = FromUtf8(utf8);
    if (gb == "?" && cp >= 0xE000 && cp <= 0xF8FF) {
      ++private_use_without_form;
      continue;
    }
    ASSERT_TRUE(cp == U'?' || gb != "?") << std::hex << static_cast<std::uint32_t>(cp);
    ASSERT_EQ(ToUtf8(gb), utf8) << std::hex << static_cast<std::uint32_t>(cp);
    ASSERT_TRUE(seen.insert(gb).second) << std::hex << static_cast<std::uint32_t>(cp);
  }
  EXPECT_LE(private_use_without_form, 24);
}

TEST(Conversion, FourByteFormsOfTheBasicPlane) {
  EXPECT_EQ(FromUtf8("\xC2\x80"), "\x81\x30\x81\x30");  // U+0080
  // Texts that double in size, short and long: a two-byte character takes four.
  for (int count : {1, 64, 65, 1000}) {
    std::string utf8, gb;
    for (int i = 0; i < count; ++i) {
      utf8 += "\xC2\x80";
      gb += "\x81\x30\x81\x30";
    }
    EXPECT_EQ(FromUtf8(utf8), gb) << count;
    EXPECT_EQ(FromUtf8("伤" + utf8 + "寒"), "\xC9\xCB" + gb + "\xBA\xAE") << count;
  }
  EXPECT_EQ(FromUtf8("\xEF\xBF\xBF"), "\x84\x31\xA4\x39");  // U+FFFF
  EXPECT_EQ(ToUtf8("\x84\x31\xA4\x39"), "\xEF\xBF\xBF");
}

TEST(Conversion, MalformedUtf8) {
  // Overlong, surrogate, beyond U+10FFFF, cut off.
  EXPECT_EQ(FromUtf8("\xC0\xAF"), "??");
  EXPECT_EQ(FromUtf8("\xED\xA0\x80"), "???");
  EXPECT_EQ(FromUtf8("\xF4\x90\x80\x80"), "????");
  EXPECT_EQ(FromUtf8("\xE4\xBC"), "??");
}

}  // namespace

namespace {

struct CaseCase {
  std::string utf8;
  bool cased;
};

class CasedLetter : public testing::TestWithParam<CaseCase> {};

TEST_P(CasedLetter, IsFoundWhereverCaseCouldMatter) {
  EXPECT_EQ(text::HasCasedLetter(FromUtf8(GetParam().utf8)), GetParam().cased) << GetParam().utf8;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CasedLetter,
    testing::Values(CaseCase{"", false}, CaseCase{"%伤寒_%", false},
                    CaseCase{"A01.000 -/()[]'", true}, CaseCase{"0.1-9 %_[]()'", false},
                    CaseCase{"sh", true}, CaseCase{"伤寒x", true},
                    CaseCase{"（）【】，。、：", false},  // CJK punctuation, fullwidth forms
                    CaseCase{"ＨＩＶ", true},             // fullwidth Latin letters
                    CaseCase{"０１２", false},            // fullwidth digits
                    CaseCase{"β型", true}, CaseCase{"Ж", true}, CaseCase{"é", true},
                    CaseCase{"Ⅱ型", true},  // Roman numerals have a lower case
                    CaseCase{"①②", false}, CaseCase{"ａ", true}, CaseCase{"µ", true},
                    CaseCase{"𠀀", false}, CaseCase{"ぁア한", false}));

TEST(CharLengthAt, StepsOverDoubleByteCharacters) {
  const std::string text = "a\xC9\xCB\x81";  // a, 伤, then a lead byte at the very end
  EXPECT_EQ(text::CharLengthAt(text, 0), 1u);
  EXPECT_EQ(text::CharLengthAt(text, 1), 2u);
  EXPECT_EQ(text::CharLengthAt(text, 3), 1u);
}

}  // namespace
