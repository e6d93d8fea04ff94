#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "codedb/codedb.h"
#include "lookup/loader.h"
#include "lookup/result_store.h"
#include "lookup/row_rule.h"
#include "lookup/statements.h"
#include "tests/support/code_table.h"
#include "tests/support/temp_dir.h"

namespace {

using zelvaro::test::G;

std::vector<text::Text> Codes(const lookup::ResultStore& store) {
  std::vector<text::Text> codes;
  for (std::size_t i = 0; i < store.RowCount(); ++i)
    codes.push_back(store.Cell(i, lookup::kCodeColumn));
  return codes;
}

class Overlap : public testing::Test {
 protected:
  void SetUp() override {
    path_ = zelvaro::test::WriteBabm(dir_.File("db1.mdb"), zelvaro::test::TwoDiseaseRows(3000));
    ASSERT_TRUE(db_.OpenAccessFile(path_, true, true)) << text::ToUtf8(db_.LastError());
  }

  TempDir dir_;
  std::string path_;
  codedb::CodeDatabase db_;
};

// Two threads loading through one connection at the same time each get exactly
// their own statement's rows.
TEST_F(Overlap, ConcurrentRunsKeepTheirOwnRecordsets) {
  lookup::ResultStore all_store;
  lookup::ResultStore search_store;
  lookup::LoadAll(db_, *all_store.BeginRun());
  lookup::FixedSearchText text(G("伤寒"));
  lookup::Search(db_, *search_store.BeginRun(), text);
  const auto expected_all = Codes(all_store);
  const auto expected_search = Codes(search_store);
  ASSERT_EQ(expected_all.size(), 3000u);
  ASSERT_EQ(expected_search.size(), 1000u);

  std::thread loader([&] {
    for (int i = 0; i < 4; ++i) {
      lookup::LoadAll(db_, *all_store.BeginRun());
      EXPECT_EQ(Codes(all_store), expected_all);
    }
  });
  std::thread searcher([&] {
    for (int i = 0; i < 4; ++i) {
      lookup::FixedSearchText fragment(G("伤寒"));
      lookup::Search(db_, *search_store.BeginRun(), fragment);
      EXPECT_EQ(Codes(search_store), expected_search);
    }
  });
  loader.join();
  searcher.join();
}

// A run on another thread superseded half-way stops and leaves the newest run's rows.
TEST_F(Overlap, NewestRunWinsOnASharedList) {
  lookup::ResultStore store;
  std::vector<std::thread> runs;
  for (int i = 0; i < 6; ++i) {
    runs.emplace_back([this, &store, sink = store.BeginRun(), i]() mutable {
      lookup::FixedSearchText text(G(i % 2 == 0 ? "麻疹" : "伤寒"));
      lookup::Search(db_, *sink, text);
    });
  }
  for (auto& run : runs) run.join();
  const auto codes = Codes(store);
  ASSERT_EQ(codes.size(), 1000u);  // the last run searched 伤寒
  for (const auto& code : codes) ASSERT_EQ((std::stoi(code.substr(1)) - 10000) % 3, 0) << code;
}

// A one-time signal between two threads. Not std::latch: MinGW's C++ library
// loses its wake-ups, and the Windows build runs these tests too.
class Gate {
 public:
  // Far longer than a few thousand rows take to read, even emulated.
  static constexpr std::chrono::minutes kWaitLimit{1};

  void Open() {
    {
      std::lock_guard lock(mutex_);
      open_ = true;
    }
    opened_.notify_all();
  }
  // False when the gate is still shut after kWaitLimit.
  [[nodiscard]] bool Wait() {
    std::unique_lock lock(mutex_);
    return opened_.wait_for(lock, kWaitLimit, [this] { return open_; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable opened_;
  bool open_ = false;
};

// Forwards to a run's sink, and holds the loader once it has appended the
// row at pause_at until Resume: whatever happens meanwhile happens in the
// middle of the load, with its recordset open.
class PausingSink : public lookup::ResultSink {
 public:
  PausingSink(std::unique_ptr<lookup::ResultSink> sink, int pause_at)
      : sink_(std::move(sink)), pause_at_(pause_at) {}
  void Clear() override { sink_->Clear(); }
  int AppendRow() override {
    const int row = sink_->AppendRow();
    if (row == pause_at_) {
      paused_.Open();
      EXPECT_TRUE(resume_.Wait()) << "the load was never resumed; it goes on by itself";
    }
    return row;
  }
  void SetCellText(int row, int column, text::Text text) override {
    sink_->SetCellText(row, column, std::move(text));
  }
  bool Superseded() const override { return sink_->Superseded(); }
  void Finish(lookup::RunOutcome outcome) override { sink_->Finish(outcome); }

  [[nodiscard]] bool WaitUntilPaused() { return paused_.Wait(); }
  void Resume() { resume_.Open(); }

 private:
  std::unique_ptr<lookup::ResultSink> sink_;
  const int pause_at_;
  Gate paused_;
  Gate resume_;
};

// Closing the database under a running load ends the load quietly at the
// record it was reading; a load after the close finds nothing.
TEST_F(Overlap, ClosingTheDatabaseDuringALoad) {
  constexpr int kPauseAt = 1000;
  lookup::ResultStore store;
  lookup::LoadAll(db_, *store.BeginRun());
  auto expected = Codes(store);
  ASSERT_EQ(expected.size(), 3000u);
  expected.resize(kPauseAt);

  PausingSink sink(store.BeginRun(), kPauseAt);
  std::thread loader([&] { lookup::LoadAll(db_, sink); });
  const bool paused = sink.WaitUntilPaused();
  if (paused) db_.CloseDatabase();
  sink.Resume();
  loader.join();
  ASSERT_TRUE(paused) << "the load never reached row " << kPauseAt;
  // Whole rows up to the close, the row being read when it came, and none after it.
  auto codes = Codes(store);
  ASSERT_EQ(codes.size(), kPauseAt + 1u);
  codes.pop_back();
  EXPECT_EQ(codes, expected);

  lookup::LoadAll(db_, *store.BeginRun());
  EXPECT_EQ(store.RowCount(), 0u);
}

// The database closed from another thread while a run reads cells, not held
// between them: the run ends at the close, every record read before it is
// whole, and the sanitizer builds see no race and no freed memory touched.
TEST_F(Overlap, ClosingTheDatabaseWhileARunReadsCells) {
  lookup::ResultStore store;
  lookup::LoadAll(db_, *store.BeginRun());
  const auto expected = Codes(store);
  ASSERT_EQ(expected.size(), 3000u);

  constexpr std::size_t kCloseAfterRows = 200;
  constexpr int kMostPasses = 1000;
  Gate read_enough;
  std::vector<std::vector<text::Text>> passes;  // the codes read, pass by pass
  // Pass after pass over the table, so that only the close ends the reading.
  std::thread reader([&] {
    std::size_t rows = 0;
    for (int pass = 0; pass < kMostPasses; ++pass) {
      const codedb::RecordsetHandle handle = db_.OpenTable(lookup::LoadAllStatement());
      if (handle == 0) return;
      passes.emplace_back();
      while (!db_.IsEOF(handle)) {
        passes.back().push_back(lookup::ReadDisplayCode(db_, handle, lookup::Routine::LoadAll));
        if (++rows == kCloseAfterRows) read_enough.Open();
        db_.MoveNext(handle);
      }
      db_.CloseTable(handle);
    }
  });
  const bool reached = read_enough.Wait();
  db_.CloseDatabase();
  reader.join();
  ASSERT_TRUE(reached) << "the reads never reached row " << kCloseAfterRows;

  ASSERT_LT(passes.size(), static_cast<std::size_t>(kMostPasses))
      << "the close did not end the reads";
  for (std::size_t i = 0; i + 1 < passes.size(); ++i)
    EXPECT_EQ(passes[i], expected) << "pass " << i;
  // The pass the close cut short: whole records up to the one being read.
  std::vector<text::Text> cut = passes.back();
  ASSERT_LE(cut.size(), expected.size());
  if (!cut.empty()) cut.pop_back();
  EXPECT_EQ(cut, std::vector<text::Text>(expected.begin(), expected.begin() + cut.size()));
}

// How a search meets a start-up load that has listed rows and reads on.
enum class Meeting {
  kSearchEndsFirst,  // the search reads all its rows while the load waits, as Enter does
  kLoadGoesOnFirst,  // the search has taken the list; the load reads on before it does
  kBothReadAtOnce,   // the search reads on a worker while the load reads on, as a click does
};

struct MeetingCase {
  std::string name;
  Meeting meeting;
};

void PrintTo(const MeetingCase& c, std::ostream* os) { *os << c.name; }

class SearchDuringTheLoad : public Overlap, public testing::WithParamInterface<MeetingCase> {};

// A search started while the start-up load is reading rows (some listed, its
// recordset open, more to come) ends with the list holding exactly its own
// rows, none of the load's.
TEST_P(SearchDuringTheLoad, ListsOnlyTheSearchRows) {
  constexpr int kPauseAt = 1000;
  const auto fragment = G("麻疹");
  lookup::ResultStore alone;
  lookup::FixedSearchText alone_text(fragment);
  lookup::Search(db_, *alone.BeginRun(), alone_text);
  const auto expected = Codes(alone);
  ASSERT_EQ(expected.size(), 2000u);

  lookup::ResultStore store;
  PausingSink load(store.BeginRun(), kPauseAt);
  std::thread loader([&] { lookup::LoadAll(db_, load); });
  const bool paused = load.WaitUntilPaused();
  const std::size_t listed_by_the_load = store.RowCount();
  lookup::FixedSearchText text(fragment);
  const std::unique_ptr<lookup::ResultSink> search = store.BeginRun();
  std::thread searcher;
  switch (GetParam().meeting) {
    case Meeting::kSearchEndsFirst:
      lookup::Search(db_, *search, text);
      load.Resume();
      break;
    case Meeting::kLoadGoesOnFirst:
      load.Resume();
      loader.join();
      lookup::Search(db_, *search, text);
      break;
    case Meeting::kBothReadAtOnce:
      searcher = std::thread([&] { lookup::Search(db_, *search, text); });
      load.Resume();
      break;
  }
  if (loader.joinable()) loader.join();
  if (searcher.joinable()) searcher.join();
  ASSERT_TRUE(paused) << "the load never reached row " << kPauseAt;
  EXPECT_EQ(listed_by_the_load, kPauseAt + 1u) << "the load's rows when the search started";
  EXPECT_EQ(Codes(store), expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, SearchDuringTheLoad,
                         testing::Values(MeetingCase{"SearchEndsFirst", Meeting::kSearchEndsFirst},
                                         MeetingCase{"LoadGoesOnFirst", Meeting::kLoadGoesOnFirst},
                                         MeetingCase{"BothReadAtOnce", Meeting::kBothReadAtOnce}),
                         [](const auto& info) { return info.param.name; });

}  // namespace
