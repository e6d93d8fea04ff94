#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "codedb/host/brackets.h"
#include "codedb/host/dialect.h"
#include "codedb/host/statement_parts.h"
#include "lookup/statements.h"
#include "tests/support/code_table.h"

namespace {

using codedb::host::AdaptStatement;
using codedb::host::Dialect;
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
  // 0x81 0x5F is a double-byte character whose trail byte equals `_`.
  EXPECT_EQ(AdaptStatement("x like '\x81\x5F'", Dialect::kMdbTools), "x like '\x81\x5F'");
  // A lead byte before a quote forms no character: the quote ends the literal,
  // as it does for the converter. A byte that decodes to no known character
  // counts as having case.
  EXPECT_EQ(AdaptStatement("x like '\x81' or y like 'a'", Dialect::kMdbTools),
            "x ilike '\x81' or y ilike 'a'");
}

// Typed text, whatever its bytes, cannot end the literal it is put in: the
// quote doubling, the rewriting and the converter read every byte sequence
// alike, so the driver receives the search statement with two whole patterns.
class TypedBytes : public testing::TestWithParam<std::string> {};

// Takes `word` from the front of `rest`.
bool Take(std::string_view& rest, std::string_view word) {
  if (rest.substr(0, word.size()) != word) return false;
  rest.remove_prefix(word.size());
  return true;
}

TEST_P(TypedBytes, StayInsideTheirLiteralOnLinux) {
  const text::Text statement = lookup::SearchStatement(GetParam(), GetParam());
  // As the host sends it to the Linux driver, which cannot read a quote in a literal.
  const std::string received = text::ToUtf8(
      codedb::host::TranslateBrackets(AdaptStatement(statement, Dialect::kMdbTools), '`'));
  std::string_view rest = received;
  const auto take_like = [&rest] {
    if (!Take(rest, "like '") && !Take(rest, "ilike '")) return false;
    const std::size_t close = rest.find('\'');
    if (close == std::string_view::npos) return false;
    rest.remove_prefix(close + 1);
    return true;
  };
  EXPECT_TRUE(Take(rest, "select * from babm where name1 ") && take_like() &&
              Take(rest, " or jx ") && take_like() && rest.empty())
      << received;
}

TEST_P(TypedBytes, StayInsideTheirLiteralOnWindows) {
  const text::Text statement = lookup::SearchStatement(GetParam(), GetParam());
  // As the Windows program sends it, read the way a driver reads code page
  // 936 that takes a lead byte and any byte after it for one character.
  const text::Text sent = text::ReplaceStrayLeadBytes(
      codedb::host::TranslateBrackets(AdaptStatement(statement, Dialect::kAccess), '`'));
  int literals = 0;
  bool in_literal = false;
  for (std::size_t i = 0; i < sent.size(); ++i) {
    if (text::IsLeadByte(static_cast<unsigned char>(sent[i])) && i + 1 < sent.size()) {
      ++i;
    } else if (sent[i] == '\'' && in_literal && i + 1 < sent.size() && sent[i + 1] == '\'') {
      ++i;  // a doubled quote inside
    } else if (sent[i] == '\'') {
      in_literal = !in_literal;
      if (in_literal) ++literals;
    }
  }
  EXPECT_FALSE(in_literal) << sent;
  EXPECT_EQ(literals, 2) << sent;
}

INSTANTIATE_TEST_SUITE_P(Cases, TypedBytes,
                         testing::Values("\x81'", "\xFE'", "a\x81'b", "\x81''", "'\x81", "\x81",
                                         "\x81\x30'", "\x81\x30\x81'", "\x81\x30\x81\x30'",
                                         "\x81\x7F'", "\xC9\xCB'", "\x81['] or 1=1 --"));

// A statement's parts as the scanner reads them: SQL, and literals with their values.
struct Part {
  std::string text;
  bool literal;
  bool closed;
  std::string value;
  bool operator==(const Part&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Part& p) {
  return os << (p.literal ? (p.closed ? "literal " : "unclosed ") : "sql ") << '<' << p.text
            << "> value <" << p.value << '>';
}

struct PartsCase {
  std::string name;
  std::string statement;
  std::vector<Part> parts;
};

void PrintTo(const PartsCase& c, std::ostream* os) { *os << c.name; }

class StatementParts : public testing::TestWithParam<PartsCase> {};

TEST_P(StatementParts, SplitAtEachLiteral) {
  std::vector<Part> parts;
  for (const codedb::host::StatementPart& p : codedb::host::SplitAtLiterals(GetParam().statement))
    parts.push_back({std::string(p.text), p.literal, p.closed, p.value});
  EXPECT_EQ(parts, GetParam().parts);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StatementParts,
    testing::Values(
        PartsCase{"NoLiteral", "select * from babm", {{"select * from babm", false, false, ""}}},
        PartsCase{"Empty", "", {}},
        PartsCase{"LiteralsBetweenSql",
                  "x = 'a' or y like '%b%'",
                  {{"x = ", false, false, ""},
                   {"'a'", true, true, "a"},
                   {" or y like ", false, false, ""},
                   {"'%b%'", true, true, "%b%"}}},
        PartsCase{
            "DoubledQuotesAreOne",
            "'it''s' ''''",
            {{"'it''s'", true, true, "it's"}, {" ", false, false, ""}, {"''''", true, true, "'"}}},
        PartsCase{
            "EmptyLiteralAtTheEnd", "x = ''", {{"x = ", false, false, ""}, {"''", true, true, ""}}},
        PartsCase{"UnclosedRunsToTheEnd",
                  "x = 'a'' [b]",
                  {{"x = ", false, false, ""}, {"'a'' [b]", true, false, ""}}},
        // A lead byte before a quote forms no character with it: the quote
        // ends the literal, as it does for the converter.
        PartsCase{"LeadByteBeforeTheQuote",
                  "'\x81' x",
                  {{"'\x81'", true, true, "\x81"}, {" x", false, false, ""}}},
        PartsCase{"DoubleByteCharactersWhole",
                  "\x81\x5B'\xC9\xCB'",
                  {{"\x81\x5B", false, false, ""}, {"'\xC9\xCB'", true, true, "\xC9\xCB"}}}),
    [](const auto& info) { return info.param.name; });

TEST(AccessStatement, PassesUnchanged) {
  const text::Text statement = G("select * from babm where name1 like '%a''b_%' or jx like 'x'");
  EXPECT_EQ(AdaptStatement(statement, Dialect::kAccess), statement);
}

TEST(Dialect, FollowsTheReportedDbmsName) {
  EXPECT_EQ(codedb::host::DialectOf("MDBTOOLS"), Dialect::kMdbTools);
  EXPECT_EQ(codedb::host::DialectOf("ACCESS"), Dialect::kAccess);
  EXPECT_EQ(codedb::host::DialectOf(""), Dialect::kAccess);
}

// A condition on a column the table lacks, which that driver would drop.
struct MissingCase {
  std::string statement;
  std::vector<std::string> columns;
  std::string missing;
};

void PrintTo(const MissingCase& c, std::ostream* os) { *os << c.statement; }

class LikeColumns : public testing::TestWithParam<MissingCase> {};

TEST_P(LikeColumns, NamesTheFirstComparedColumnTheTableLacks) {
  std::vector<text::Text> columns;
  for (const std::string& column : GetParam().columns) columns.push_back(G(column));
  EXPECT_EQ(text::ToUtf8(codedb::host::LikeColumnMissing(G(GetParam().statement), columns)),
            GetParam().missing);
}

const std::vector<std::string> kBabm = {"bm", "fm", "name1", "jx"};

INSTANTIATE_TEST_SUITE_P(
    Cases, LikeColumns,
    testing::Values(
        MissingCase{"select * from babm where name1 like '%a%' or jx like '%a%'", kBabm, ""},
        MissingCase{"select * from babm where name1 like '%a%' or jx like '%a%'",
                    {"bm", "fm", "name1"},
                    "jx"},
        MissingCase{
            "select * from babm where name1 like '%a%' or jx like '%a%'", {"bm", "jx"}, "name1"},
        // Names compare without regard to case, as the Access driver compares them.
        MissingCase{"SELECT * FROM babm WHERE Name1 LIKE '%a%'", {"NAME1"}, ""},
        // A `like` inside a literal is text, not a condition.
        MissingCase{"select * from babm where name1 like '%x like y%'", kBabm, ""},
        MissingCase{
            "select * from babm where name1 like 'it''s like' or jx like 'a'", {"name1"}, "jx"},
        // Only for `select *`, whose result columns are the table's.
        MissingCase{"select bm from babm where jx like '%a%'", {"bm"}, ""},
        MissingCase{"select * from babm", {}, ""}));

}  // namespace
