// The window's lookup, without any window: the open, the start-up load held
// for the first frame, searches on the caller's thread and on workers, and
// what a click copies.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "lookup/code_lookup.h"
#include "lookup/result_store.h"
#include "lookup/shown_rows.h"
#include "tests/support/code_table.h"
#include "tests/support/listed_rows.h"
#include "tests/support/poll.h"
#include "tests/support/temp_dir.h"

namespace {

using zelvaro::test::G;
using zelvaro::test::Listed;
using zelvaro::test::PollUntil;
using Rows = std::vector<zelvaro::test::CodeAndName>;

// Far longer than a worker takes, even under a sanitizer.
constexpr std::chrono::minutes kWaitLimit{1};

bool NoWorkerLeft(const lookup::CodeLookup& lookup) {
  return PollUntil([&] { return lookup.RunningWorkers() == 0; }, kWaitLimit);
}

class CodeLookupTest : public testing::Test {
 protected:
  // 3,000 codes, every third one a 伤寒 and the others 麻疹.
  void SetUp() override {
    path_ = zelvaro::test::WriteBabm(dir_.File("db1.mdb"), zelvaro::test::TwoDiseaseRows(3000));
    all_ = zelvaro::test::DriverRows(path_, "select * from babm");
    ASSERT_EQ(all_.size(), 3000u);
  }

  // The rows of the whole table whose name holds fragment, in table order.
  Rows Named(const std::string& fragment) const {
    Rows rows;
    for (const auto& row : all_) {
      if (row.second.find(fragment) != std::string::npos) rows.push_back(row);
    }
    return rows;
  }

  TempDir dir_;
  std::string path_;
  Rows all_;
  std::shared_ptr<lookup::ResultStore> store_ = std::make_shared<lookup::ResultStore>();
};

// What lies at the path opened.
enum class File { kNone, kNotAnAccessFile, kCodeTable };

struct OpenCase {
  std::string name;
  File file;
  bool opens;
};

void PrintTo(const OpenCase& c, std::ostream* os) { *os << c.name; }

class Opening : public CodeLookupTest, public testing::WithParamInterface<OpenCase> {};

TEST_P(Opening, SaysWhyItFailedAndStillLoads) {
  std::string path = dir_.File("other.mdb");
  if (GetParam().file == File::kNotAnAccessFile) {
    std::ofstream(path, std::ios::binary) << std::string(4096, 'Z');
  } else if (GetParam().file == File::kCodeTable) {
    path = path_;
  }
  lookup::CodeLookup lookup(G(path), store_);
  EXPECT_EQ(lookup.Opened(), GetParam().opens);
  const std::string failure = text::ToUtf8(lookup.OpenFailure());
  if (GetParam().opens) {
    EXPECT_EQ(failure, "");
  } else {
    const std::string lead = "cannot open " + path + ": ";
    EXPECT_EQ(failure.substr(0, lead.size()), lead);
    EXPECT_GT(failure.size(), lead.size()) << "no reason given";
  }

  // The start-up load runs either way; without a database it clears the list
  // and finds nothing.
  lookup.StartStartupLoad();
  lookup.FirstFrameOut();
  ASSERT_TRUE(NoWorkerLeft(lookup));
  EXPECT_EQ(store_->ClearCount(), 1u);
  EXPECT_EQ(Listed(*store_), GetParam().opens ? all_ : Rows{});
}

INSTANTIATE_TEST_SUITE_P(Cases, Opening,
                         testing::Values(OpenCase{"MissingFile", File::kNone, false},
                                         OpenCase{"NotAnAccessFile", File::kNotAnAccessFile, false},
                                         OpenCase{"CodeTable", File::kCodeTable, true}),
                         [](const auto& info) { return info.param.name; });

// How a held start-up load is let go, and what the list then holds.
enum class Release { kFirstFrame, kClose, kWaitRunsOut };

struct HoldCase {
  std::string name;
  Release release;
  bool lists_all;  // else the list is cleared and empty
};

void PrintTo(const HoldCase& c, std::ostream* os) { *os << c.name; }

class Holding : public CodeLookupTest, public testing::WithParamInterface<HoldCase> {};

TEST_P(Holding, StartUpLoadReadsNothingUntilLetGo) {
  lookup::CodeLookup lookup(G(path_), store_);
  ASSERT_TRUE(lookup.Opened()) << text::ToUtf8(lookup.OpenFailure());
  lookup.StartStartupLoad();
  ASSERT_TRUE(PollUntil([&] { return lookup.StartupLoadHeld(); }, kWaitLimit));
  // Held: not even the list has been cleared.
  EXPECT_EQ(store_->ClearCount(), 0u);
  EXPECT_EQ(lookup.RunningWorkers(), 1);

  switch (GetParam().release) {
    case Release::kFirstFrame:
      lookup.FirstFrameOut();
      break;
    case Release::kClose:
      lookup.Close();
      break;
    case Release::kWaitRunsOut:
      break;
  }
  ASSERT_TRUE(NoWorkerLeft(lookup));
  EXPECT_FALSE(lookup.StartupLoadHeld());
  EXPECT_EQ(store_->ClearCount(), 1u);
  EXPECT_EQ(Listed(*store_), GetParam().lists_all ? all_ : Rows{});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Holding,
    testing::Values(HoldCase{"FirstFrameOut", Release::kFirstFrame, true},
                    // The window went before its first frame: the database is closed.
                    HoldCase{"WindowCloses", Release::kClose, false},
                    // A window that is never drawn still gets its rows.
                    HoldCase{"NoFrameComes", Release::kWaitRunsOut, true}),
    [](const auto& info) { return info.param.name; });

// Enter while the start-up load is held: the search lists its rows before it
// returns, and the load, let go afterwards, reads nothing over them.
TEST_F(CodeLookupTest, SearchDuringTheStartUpLoadWins) {
  lookup::CodeLookup lookup(G(path_), store_);
  lookup.StartStartupLoad();
  ASSERT_TRUE(PollUntil([&] { return lookup.StartupLoadHeld(); }, kWaitLimit));
  lookup::FixedSearchText box(G("伤寒"));
  lookup.SearchHere(box);
  const Rows expected = Named("伤寒");
  ASSERT_EQ(expected.size(), 1000u);
  EXPECT_EQ(Listed(*store_), expected);

  lookup.FirstFrameOut();
  ASSERT_TRUE(NoWorkerLeft(lookup));
  EXPECT_EQ(Listed(*store_), expected);
  EXPECT_EQ(store_->ClearCount(), 1u);  // the search's only
}

// Query clicks faster than their searches end, over a running start-up load:
// the list ends with exactly the rows of the newest click.
TEST_F(CodeLookupTest, NewestOfOverlappingButtonSearchesWins) {
  lookup::CodeLookup lookup(G(path_), store_);
  lookup.StartStartupLoad();
  lookup.FirstFrameOut();
  const std::vector<std::string> texts = {"麻疹", "", "伤寒", "不存在", "C1", "'"};
  for (int i = 0; i < 30; ++i) lookup.SearchOnWorker(G(texts[i % texts.size()]));
  lookup.SearchOnWorker(G("伤寒C1"));
  ASSERT_TRUE(NoWorkerLeft(lookup));
  const Rows expected = Named("伤寒C1");
  ASSERT_EQ(expected.size(), 1000u);
  EXPECT_EQ(Listed(*store_), expected);
}

// What a click copies from a view that shows the first rows of a search.
struct CopyCase {
  std::string name;
  std::optional<int> row;
  int column;
  std::optional<std::size_t> expected_row;  // index into the search's rows; none: empty text
};

void PrintTo(const CopyCase& c, std::ostream* os) { *os << c.name; }

class Copying : public CodeLookupTest, public testing::WithParamInterface<CopyCase> {};

constexpr std::size_t kRowsShown = 10;

TEST_P(Copying, CopiesTheShownCellOnly) {
  lookup::CodeLookup lookup(G(path_), store_);
  lookup::FixedSearchText box(G("伤寒"));
  lookup.SearchHere(box);
  lookup::ShownRows shown(store_);
  shown.Take(shown.Next(kRowsShown));
  ASSERT_EQ(shown.Rows(), kRowsShown);

  const Rows rows = Named("伤寒");
  std::string expected;
  if (GetParam().expected_row) {
    const auto& row = rows.at(*GetParam().expected_row);
    expected = GetParam().column == lookup::kCodeColumn ? row.first : row.second;
  }
  EXPECT_EQ(text::ToUtf8(lookup.CopyText(shown, GetParam().row, GetParam().column)), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Copying,
    testing::Values(CopyCase{"CodeOfAShownRow", 3, lookup::kCodeColumn, 3},
                    CopyCase{"NameOfAShownRow", 9, lookup::kNameColumn, 9},
                    CopyCase{"NoRowSelected", std::nullopt, lookup::kCodeColumn, std::nullopt},
                    CopyCase{"NoSuchRow", -1, lookup::kCodeColumn, std::nullopt},
                    // Stored, but the view has not been told of it yet.
                    CopyCase{"RowNotShownYet", 10, lookup::kCodeColumn, std::nullopt},
                    CopyCase{"NoSuchColumn", 3, 2, std::nullopt}),
    [](const auto& info) { return info.param.name; });

// A newer search clears the list before the view hears of it: the row the user
// selected is gone, and a click copies nothing rather than the row now stored
// in its place.
TEST_F(CodeLookupTest, RowThatIsGoneCopiesTheEmptyText) {
  lookup::CodeLookup lookup(G(path_), store_);
  lookup::FixedSearchText first(G("伤寒"));
  lookup.SearchHere(first);
  lookup::ShownRows shown(store_);
  shown.Take(shown.Next());
  EXPECT_EQ(text::ToUtf8(lookup.CopyText(shown, 3, lookup::kCodeColumn)), Named("伤寒")[3].first);

  lookup::FixedSearchText second(G("麻疹"));
  lookup.SearchHere(second);
  ASSERT_GT(store_->RowCount(), 3u);
  EXPECT_EQ(text::ToUtf8(lookup.CopyText(shown, 3, lookup::kCodeColumn)), "");
  EXPECT_EQ(text::ToUtf8(lookup.CopyText(shown, 3, lookup::kNameColumn)), "");

  // Once told of the new fill, the view copies its rows.
  shown.Take(shown.Next());
  EXPECT_EQ(text::ToUtf8(lookup.CopyText(shown, 3, lookup::kCodeColumn)), Named("麻疹")[3].first);
}

}  // namespace
