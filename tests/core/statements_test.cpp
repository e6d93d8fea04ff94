#include <gtest/gtest.h>

#include <string>

#include "codedb/codedb.h"
#include "codedb/host/brackets.h"
#include "lookup/loader.h"
#include "lookup/statements.h"
#include "tests/support/code_table.h"

namespace {

using zelvaro::test::G;

TEST(Statements, LoadAll) { EXPECT_EQ(lookup::LoadAllStatement(), "select * from babm"); }

struct SearchCase {
  std::string text;
  std::string expected;
};

class SearchStatement : public testing::TestWithParam<SearchCase> {};

TEST_P(SearchStatement, InsertsTheTextUnchangedButForQuotes) {
  const text::Text text = G(GetParam().text);
  EXPECT_EQ(lookup::SearchStatement(text, text), G(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SearchStatement,
    testing::Values(
        SearchCase{"abc", "select * from babm where name1 like '%abc%' or jx like '%abc%'"},
        SearchCase{"", "select * from babm where name1 like '%%' or jx like '%%'"},
        SearchCase{" Ab%_[x] ",
                   "select * from babm where name1 like '% Ab%_[x] %' or jx like '% Ab%_[x] %'"},
        SearchCase{"伤寒", "select * from babm where name1 like '%伤寒%' or jx like '%伤寒%'"},
        SearchCase{"a'b", "select * from babm where name1 like '%a''b%' or jx like '%a''b%'"},
        SearchCase{"x%' or '1'='1",
                   "select * from babm where name1 like '%x%'' or ''1''=''1%' or jx like "
                   "'%x%'' or ''1''=''1%'"}));

TEST(SearchStatementBytes, UsesEachInsertionInItsPlace) {
  EXPECT_EQ(lookup::SearchStatement("a", "b"),
            "select * from babm where name1 like '%a%' or jx like '%b%'");
}

struct ConnectionCase {
  std::string path;
  std::string expected;
};

class ConnectionString : public testing::TestWithParam<ConnectionCase> {};

TEST_P(ConnectionString, IsBuiltByteForByte) {
  EXPECT_EQ(codedb::AccessConnectionString(GetParam().path), GetParam().expected);
}

// "\x81\x5C" is a double-byte character whose trail byte is a backslash.
INSTANTIATE_TEST_SUITE_P(
    Cases, ConnectionString,
    testing::Values(
        ConnectionCase{"C:\\Tools\\Codes/db1.mdb",
                       "ODBC;DBQ=C:\\Tools\\Codes/db1.mdb;DefaultDir=C:\\Tools;Driver={Microsoft "
                       "Access Driver (*.mdb)};FIL=MS Access;"},
        ConnectionCase{
            "C:/db1.mdb",
            "ODBC;DBQ=C:/db1.mdb;Driver={Microsoft Access Driver (*.mdb)};FIL=MS Access;"},
        ConnectionCase{
            "C:\\Tools\\\x81\x5C/db1.mdb",
            "ODBC;DBQ=C:\\Tools\\\x81\x5C/db1.mdb;DefaultDir=C:\\Tools;Driver={Microsoft "
            "Access Driver (*.mdb)};FIL=MS Access;"},
        ConnectionCase{"/opt/\x81\x5C/db1.mdb",
                       "ODBC;DBQ=/opt/\x81\x5C/db1.mdb;Driver={Microsoft Access Driver "
                       "(*.mdb)};FIL=MS Access;"}));

struct BracketCase {
  std::string statement;
  std::string expected;
};

class Brackets : public testing::TestWithParam<BracketCase> {};

TEST_P(Brackets, BecomeTheQuoteCharOutsideLiterals) {
  EXPECT_EQ(codedb::host::TranslateBrackets(GetParam().statement, '"'), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Brackets,
    testing::Values(BracketCase{"select [bm] from babm", "select \"bm\" from babm"},
                    BracketCase{"where x like '%[a]%'", "where x like '%[a]%'"},
                    BracketCase{"select [[x]]", "select [x]"},
                    BracketCase{"a = 'it''s [x]' and [y]", "a = 'it''s [x]' and \"y\""},
                    // "\x81\x5B" is one character; its trail byte is not a bracket.
                    BracketCase{"\x81\x5B [z]", "\x81\x5B \"z\""},
                    // A lead byte ends no literal: the quote after it does.
                    BracketCase{"'\x81' [z]", "'\x81' \"z\""},
                    // An unclosed literal runs to the end.
                    BracketCase{"x = '[a]'' [b]", "x = '[a]'' [b]"}));

}  // namespace
