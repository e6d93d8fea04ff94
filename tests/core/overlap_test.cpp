#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "codedb/codedb.h"
#include "fixtures.h"
#include "lookup/loader.h"
#include "lookup/result_store.h"
#include "tests/support/temp_dir.h"

namespace {

using fixtures::G;
using fixtures::kNull;
using fixtures::T;

std::vector<text::Text> Codes(const lookup::ResultStore& store) {
  std::vector<text::Text> codes;
  for (std::size_t i = 0; i < store.RowCount(); ++i)
    codes.push_back(store.Cell(i, lookup::kCodeColumn));
  return codes;
}

class Overlap : public testing::Test {
 protected:
  void SetUp() override {
    std::vector<jet4::Row> rows;
    for (int i = 0; i < 3000; ++i) {
      const std::string code = "C" + std::to_string(10000 + i);
      rows.push_back({T(code), kNull, T(i % 3 == 0 ? "伤寒" + code : "麻疹" + code),
                      T(i % 3 == 0 ? "SH" : "MZ")});
    }
    path_ = fixtures::WriteBabm(dir_.File("db1.mdb"), rows);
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

// Closing the database under a running load ends the load quietly.
TEST_F(Overlap, ClosingTheDatabaseDuringALoad) {
  lookup::ResultStore store;
  std::thread loader([&] {
    for (int i = 0; i < 20; ++i) lookup::LoadAll(db_, *store.BeginRun());
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  db_.CloseDatabase();
  loader.join();
  EXPECT_LE(store.RowCount(), 3000u);
  lookup::LoadAll(db_, *store.BeginRun());
  EXPECT_EQ(store.RowCount(), 0u);
}

}  // namespace
