#include <gtest/gtest.h>

#include <string>

#include "codedb/dialect.h"
#include "tests/support/code_table.h"

namespace {

using codedb::AdaptStatement;
using codedb::Dialect;
using zelvaro::test::G;

struct AdaptCase {
  std::string name;
  std::string statement;  // UTF-8, as written for the Access driver
  std::string expected;   // UTF-8, as the driver of the dialect must see it
};

void PrintTo(const AdaptCase& c, std::ostream* os) { *os << c.name; }

class MdbToolsStatement : public testing::TestWithParam<AdaptCase> {};

TEST_P(MdbToolsStatement, IsRewrittenOnlyWhereItMatters) {
  EXPECT_EQ(AdaptStatement(G(GetParam().statement), Dialect::kMdbTools), G(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MdbToolsStatement,
    testing::Values(
        AdaptCase{"NoLike", "select * from babm", "select * from babm"},
        AdaptCase{"LettersFoldCase", "select * from babm where name1 like '%sh%' or jx like '%sh%'",
                  "select * from babm where name1 ilike '%sh%' or jx ilike '%sh%'"},
        AdaptCase{"CjkKeepsLike",
                  "select * from babm where name1 like '%伤寒%' or jx like '%伤寒%'",
                  "select * from babm where name1 like '%伤寒%' or jx like '%伤寒%'"},
        AdaptCase{"DigitsAndPunctuationKeepLike", "x like '%A%' or y like '%0.1-（）%'",
                  "x ilike '%A%' or y like '%0.1-（）%'"},
        AdaptCase{"CasedLettersBeyondAscii", "x like '%ＨＩＶ%' or y like '%β型%' or z like '%Ⅱ%'",
                  "x ilike '%ＨＩＶ%' or y ilike '%β型%' or z ilike '%Ⅱ%'"},
        AdaptCase{"KeywordInAnyCase", "x LIKE 'a' or y Like '伤' or z lIkE 'b'",
                  "x ilike 'a' or y Like '伤' or z ilike 'b'"},
        AdaptCase{"SpacesBeforeThePattern", "x like\t\n 'a'", "x ilike\t\n 'a'"},
        AdaptCase{"QuoteBecomesOneByteWildcard", "x like '%crohn''s%'", "x ilike '%crohn_s%'"},
        AdaptCase{"QuoteAlone", "x like '%''%'", "x like '%_%'"},
        AdaptCase{"UnderscoreBetweenCharacters", "x like '%伤_甲%'", "x like '%伤_%甲%'"},
        AdaptCase{"UnderscoreRunTakesOnePercent", "x like '伤__甲'", "x like '伤__%甲'"},
        AdaptCase{"UnderscoreBeforePercentStays", "x like '%伤_%'", "x like '%伤_%'"},
        AdaptCase{"UnderscoreAtTheEnd", "x like '伤_'", "x like '伤_%'"},
        AdaptCase{"UnderscoreThenQuote", "x like '_''a'", "x ilike '_%_a'"},
        AdaptCase{"PercentAndBracketsPassUnchanged", "x like '%100%[x]%'", "x ilike '%100%[x]%'"},
        AdaptCase{"OtherLiteralsUnchanged", "x = 'it''s like ''a''' and y like 'b'",
                  "x = 'it''s like ''a''' and y ilike 'b'"},
        AdaptCase{"LikeInsideAWordIsNoKeyword", "select likes, unlike from t where dislike = 1",
                  "select likes, unlike from t where dislike = 1"},
        AdaptCase{"LikeWithoutALiteral", "x like y", "x like y"},
        AdaptCase{"UnclosedPatternUnchanged", "x like '%a", "x like '%a"}),
    [](const auto& info) { return info.param.name; });

TEST(MdbToolsStatementBytes, TrailBytesAreNeitherWildcardsNorQuotes) {
  // 0x81 0x5F is a double-byte character whose trail byte equals `_`; 0x81 0x27
  // is no character, but its second byte still does not end the literal.
  EXPECT_EQ(AdaptStatement("x like '\x81\x5F'", Dialect::kMdbTools), "x like '\x81\x5F'");
  // A byte that decodes to no known character counts as having case.
  EXPECT_EQ(AdaptStatement("x like '\x81\x27' or y like 'a'", Dialect::kMdbTools),
            "x ilike '\x81\x27' or y ilike 'a'");
}

TEST(AccessStatement, PassesUnchanged) {
  const text::Text statement = G("select * from babm where name1 like '%a''b_%' or jx like 'x'");
  EXPECT_EQ(AdaptStatement(statement, Dialect::kAccess), statement);
}

TEST(Dialect, FollowsTheReportedDbmsName) {
  EXPECT_EQ(codedb::DialectOf("MDBTOOLS"), Dialect::kMdbTools);
  EXPECT_EQ(codedb::DialectOf("ACCESS"), Dialect::kAccess);
  EXPECT_EQ(codedb::DialectOf(""), Dialect::kAccess);
}

}  // namespace
