/*
 * Checks the lookup loader against a generated babm table. Each test writes rows into a temporary
 * .mdb file, opens it through CodeDatabase, runs LoadAll or Search into a ResultStore, and
 * compares the listed code and name pairs. The Loader fixture holds the temp directory, the file
 * path, the database and the store, so Open has to come before any LoadAll or Search.
 * Parameterised suites reuse the fixture for search patterns and for column types that end the
 * process with a message and exit code 255.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "codedb/codedb.h"
#include "lookup/loader.h"
#include "lookup/result_store.h"
#include "tests/support/code_table.h"
#include "tests/support/listed_rows.h"
#include "tests/support/temp_dir.h"

namespace {

using zelvaro::test::DriverRows;
using zelvaro::test::G;
using zelvaro::test::kNull;
using zelvaro::test::Listed;
using zelvaro::test::T;
using Rows = std::vector<zelvaro::test::CodeAndName>;

class Loader : public testing::Test {
 protected:
  // Writes the rows into db1.mdb in the temp directory and opens the file. Without explicit
  // columns, the default babm layout is used. A failed open is reported with the database's last
  // error, converted to UTF-8.
  void Open(std::vector<jet4::Row> rows,
            std::vector<jet4::Column> columns = zelvaro::test::BabmColumns()) {
    path_ = zelvaro::test::WriteBabm(dir_.File("db1.mdb"), std::move(rows), std::move(columns));
    ASSERT_TRUE(db_.OpenAccessFile(path_, true, true)) << text::ToUtf8(db_.LastError());
  }
  Rows LoadAll() {
    // Each call begins a new run on the same store, and Listed then reads back what the store
    // holds.
    lookup::LoadAll(db_, *store_.BeginRun());
    return Listed(store_);
  }
  Rows Search(const std::string& utf8) {
    // The typed text passes through G and is held in a FixedSearchText for the whole search.
    lookup::FixedSearchText text(G(utf8));
    lookup::Search(db_, *store_.BeginRun(), text);
    return Listed(store_);
  }

  TempDir dir_;
  std::string path_;
  codedb::CodeDatabase db_;
  lookup::ResultStore store_;
};

// Code and extra code are joined. A01.000 with x001 lists as A01.000x001, while a null or empty
// extra code adds nothing (A01.000, B02). A null code leaves only the extra code (x), a null name
// lists as empty (C03), and a null last column does not drop the row (A01x).
TEST_F(Loader, RowRuleJoinsCodeAndReadsName) {
  Open({{T("A01.000"), kNull, T("伤寒"), T("SH")},
        {T("A01.000"), T("x001"), T("伤寒性肺炎"), T("SHXFY")},
        {T("B02"), T(""), T("带状疱疹"), T("DZPZ")},
        {kNull, T("x"), T("仅附加码"), T("JFJM")},
        {T("C03"), kNull, kNull, T("X")},
        {T("A01"), T("x"), T("name"), kNull}});
  EXPECT_EQ(LoadAll(), (Rows{{"A01.000", "伤寒"},
                             {"A01.000x001", "伤寒性肺炎"},
                             {"B02", "带状疱疹"},
                             {"x", "仅附加码"},
                             {"C03", ""},
                             {"A01x", "name"}}));
}

// Codes come from (i * 7919) % 1000, so they are out of sorted order: i = 1 gives Z919 and i = 2
// gives Z838. Every tenth row also has an extra code. The list must equal what DriverRows reads
// with select * from babm, row for row, so LoadAll must not reorder.
TEST_F(Loader, LoadAllKeepsTheDriversOrder) {
  std::vector<jet4::Row> rows;
  for (int i = 0; i < 500; ++i) {
    const std::string code = "Z" + std::to_string((i * 7919) % 1000);
    rows.push_back(
        {T(code), i % 10 == 0 ? T("x" + std::to_string(i)) : kNull, T("病" + code), T("B")});
  }
  Open(rows);
  const Rows listed = LoadAll();
  EXPECT_EQ(listed.size(), 500u);
  EXPECT_EQ(listed, DriverRows(path_, "select * from babm"));
}

// Even with no rows, the run clears the store, and exactly once.
TEST_F(Loader, EmptyTableLeavesTheListEmpty) {
  Open({});
  lookup::LoadAll(db_, *store_.BeginRun());
  EXPECT_EQ(store_.RowCount(), 0u);
  EXPECT_EQ(store_.ClearCount(), 1u);
}

// One search parameter. The name also becomes the test's name, through PrintTo and the naming
// lambda.
struct SearchCase {
  std::string name;
  std::string text;  // as typed
  Rows expected;     // what the Access driver lists, in table order
};

// Lets gtest print a case by its name rather than by its bytes.
void PrintTo(const SearchCase& c, std::ostream* os) { *os << c.name; }

class Searching : public Loader, public testing::WithParamInterface<SearchCase> {};

TEST_P(Searching, ListsWhatTheAccessDriverWould) {
  // The rows include a quote, a percent sign, an underscore and brackets, so that the typed
  // pattern characters have something to meet.
  Open({{T("A01.000"), kNull, T("伤寒"), T("SH")},
        {T("A01.100"), kNull, T("副伤寒甲"), T("FSHJ")},
        {T("A02.000"), T("x001"), T("沙门菌肠炎"), T("SMJCY")},
        {T("B05.900"), kNull, T("麻疹"), T("MZ")},
        {T("B24.X00"), kNull, T("HIV病"), T("HIVB")},
        {T("K50.900"), kNull, T("Crohn's disease"), T("CD")},
        {T("K50.800"), kNull, T("Crohn病"), T("CB")},
        {T("Z99.000"), kNull, T("100%_[x]"), T("PCT")}});
  EXPECT_EQ(Search(GetParam().text), GetParam().expected);
}

// Both rows contain 伤寒 in their names, and both initials contain SH (SH, FSHJ).
const Rows kShRows{{"A01.000", "伤寒"}, {"A01.100", "副伤寒甲"}};

// Matching ignores case in initials and Latin names (sh, SH, sH, hiv). A quote is matched as
// itself (crohn's), and text built to widen the condition lists nothing. A % or _ typed between
// CJK characters acts as a wildcard: 伤%甲 lists only 副伤寒甲, and 伤_ lists both 伤寒 rows.
INSTANTIATE_TEST_SUITE_P(
    Cases, Searching,
    testing::Values(SearchCase{"LowerCaseInitials", "sh", kShRows},
                    SearchCase{"UpperCaseInitials", "SH", kShRows},
                    SearchCase{"MixedCaseInitials", "sH", kShRows},
                    SearchCase{"InitialsOfAJoinedCode", "smj", {{"A02.000x001", "沙门菌肠炎"}}},
                    SearchCase{"LowerCaseLatinInAName", "hiv", {{"B24.X00", "HIV病"}}},
                    SearchCase{"LatinFragment",
                               "crohn",
                               {{"K50.900", "Crohn's disease"}, {"K50.800", "Crohn病"}}},
                    SearchCase{"FragmentWithAQuote", "crohn's", {{"K50.900", "Crohn's disease"}}},
                    SearchCase{"QuoteWithoutMatch", "zz'zz", {}},
                    SearchCase{"CraftedToWiden", "x%' or '1'='1", {}},
                    SearchCase{"PlainCjk", "伤寒", kShRows},
                    SearchCase{"PercentBetweenCjk", "伤%甲", {{"A01.100", "副伤寒甲"}}},
                    SearchCase{"UnderscoreAfterCjk", "伤_", kShRows},
                    SearchCase{"UnderscoreBetweenCjk", "副伤_甲", {{"A01.100", "副伤寒甲"}}},
                    SearchCase{"NoMatch", "QQQ", {}}),
    [](const auto& info) { return info.param.name; });

// Where the mdbtools driver cannot say what the Access driver would, the list
// holds more rows, never fewer: its `_` stands for one byte, so two of them
// before a `%` are met by one CJK character too.
TEST_F(Loader, UnderscoresOverMatchRatherThanLoseRows) {
  Open(
      {{T("A01.000"), kNull, T("伤寒"), T("SH")}, {T("A01.100"), kNull, T("副伤寒甲"), T("FSHJ")}});
  // 伤寒 has only one character after 伤, yet it is listed along with 副伤寒甲.
  EXPECT_EQ(Search("伤__"), (Rows{{"A01.000", "伤寒"}, {"A01.100", "副伤寒甲"}}));
}

// Several searches run in turn on one open database.
TEST_F(Loader, SearchExpectations) {
  Open({{T("A01.000"), kNull, T("伤寒"), T("SH")},
        {T("A01.100"), kNull, T("副伤寒甲"), T("FSHJ")},
        {T("B05.900"), kNull, T("麻疹"), T("MZ")}});
  EXPECT_EQ(Search("伤寒"), (Rows{{"A01.000", "伤寒"}, {"A01.100", "副伤寒甲"}}));
  EXPECT_EQ(Search("MZ"), (Rows{{"B05.900", "麻疹"}}));
  // An empty text lists every row.
  EXPECT_EQ(Search("").size(), 3u);
  // This text must list nothing, not every row.
  EXPECT_TRUE(Search("x%' or '1'='1").empty());
  // The program goes on after a rejected statement.
  EXPECT_EQ(Search("SH").size(), 2u);
}

TEST_F(Loader, MissingTableOrClosedDatabaseGivesAnEmptyList) {
  path_ = dir_.File("other.mdb");
  // The file holds only a table named other, so there is no babm table to read.
  jet4::WriteDatabase(path_, {jet4::Table{"other", zelvaro::test::BabmColumns(), {}}});
  ASSERT_TRUE(db_.OpenAccessFile(path_, true, true)) << text::ToUtf8(db_.LastError());
  // A missing table yields an empty list, not a failure.
  EXPECT_TRUE(LoadAll().empty());
  db_.CloseDatabase();
  // After the close, even an empty search text lists nothing.
  EXPECT_TRUE(Search("").empty());
}

// One type mismatch. bm_column replaces the code column's type, bm and fm are the first row's code
// and extra code, and message is what the process must print.
struct StopCase {
  std::string name;
  jet4::Column bm_column;
  jet4::Value bm;
  jet4::Value fm;
  std::string message;
};

void PrintTo(const StopCase& c, std::ostream* os) { *os << c.name; }

class RuntimeStop : public Loader, public testing::WithParamInterface<StopCase> {};

TEST_P(RuntimeStop, EndsTheProgramWithTheMessage) {
  // The threadsafe style re-runs the test binary for the child, so the child opens its own
  // database before the load.
  testing::FLAGS_gtest_death_test_style = "threadsafe";
  std::vector<jet4::Column> columns = zelvaro::test::BabmColumns();
  // Only the code column's type changes; the rest of the babm layout stays.
  columns[0] = GetParam().bm_column;
  Open({{GetParam().bm, GetParam().fm, T("x"), T("X")}}, columns);
  // The load must end the process with exit code 255 and an output matching message.
  EXPECT_EXIT(LoadAll(), testing::ExitedWithCode(255), GetParam().message);
}

const jet4::Column kLong{"bm", jet4::ColumnType::LongInteger};
const jet4::Column kDate{"bm", jet4::ColumnType::DateTime};
const jet4::Column kDouble{"bm", jet4::ColumnType::Double};

// The error shown depends on fm. A numeric or date code with a null extra code gives error 5,
// ending in 1, 4. The same code with an extra code gives error 2, ending in 1, 3.
INSTANTIATE_TEST_SUITE_P(
    Cases, RuntimeStop,
    testing::Values(StopCase{"NumberWithoutFm", kLong, jet4::Value{std::int64_t{7}}, kNull,
                             "错误代码：5\r\n\r\n错误信息：数据或数组类型不匹配\r\n\r\n1, 4"},
                    StopCase{"NumberWithFm", kLong, jet4::Value{std::int64_t{7}}, T("x"),
                             "错误代码：2\r\n\r\n错误信息：未得到所需要的数值型数据\r\n\r\n1, 3"},
                    StopCase{"DoubleWithFm", kDouble, jet4::Value{1.5}, T("x"), "错误代码：2"},
                    StopCase{"DateWithoutFm", kDate, jet4::Value{jet4::DateTime{2020, 1, 2}}, kNull,
                             "错误代码：5"},
                    StopCase{"DateWithFm", kDate, jet4::Value{jet4::DateTime{2020, 1, 2}}, T("x"),
                             "错误代码：2"}),
    [](const auto& info) { return info.param.name; });

TEST_F(Loader, NonTextNameStops) {
  testing::FLAGS_gtest_death_test_style = "threadsafe";
  std::vector<jet4::Column> columns = zelvaro::test::BabmColumns();
  columns[2] = {"name1", jet4::ColumnType::Integer};
  // An Integer name column also stops the load, with error 5 ending in 1, 5.
  Open({{T("A00"), kNull, jet4::Value{std::int64_t{1}}, T("F")}}, columns);
  EXPECT_EXIT(LoadAll(), testing::ExitedWithCode(255),
              "错误代码：5\r\n\r\n错误信息：数据或数组类型不匹配\r\n\r\n1, 5");
}

}  // namespace
