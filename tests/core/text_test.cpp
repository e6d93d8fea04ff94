#include <gtest/gtest.h>

#include <string>

#include "lookup/text.h"

namespace {

using lookup::FindLastSingleByteChar;
using lookup::FromUtf8;
using lookup::ToUtf8;

struct ScanCase {
  std::string text;
  std::size_t expected;
};

class LastBackslash : public testing::TestWithParam<ScanCase> {};

TEST_P(LastBackslash, StepsOverDoubleByteCharacters) {
  EXPECT_EQ(FindLastSingleByteChar(GetParam().text, '\\'), GetParam().expected);
}

// 0x81 0x5C is one character whose trail byte equals a backslash.
INSTANTIATE_TEST_SUITE_P(
    Cases, LastBackslash,
    testing::Values(ScanCase{"C:\\Tools\\Codes/db1.mdb", 8}, ScanCase{"C:/db1.mdb", std::string::npos},
                    ScanCase{"", std::string::npos}, ScanCase{"C:\\Tools\\\x81\x5C/db1.mdb", 8},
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

TEST(Conversion, MalformedInputIsReplacedNotDropped) {
  EXPECT_EQ(FromUtf8("a\xFF" "b"), "a?b");
  EXPECT_EQ(ToUtf8("a\xC9"), "a\xEF\xBF\xBD");
  EXPECT_EQ(ToUtf8("\xC9\xCB\x81"), "伤\xEF\xBF\xBD");
}

}  // namespace
