#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "lookup/result_store.h"

namespace {

using lookup::ResultStore;

TEST(ResultStore, SinkOperationsTakeEffectAtOnce) {
  ResultStore store;
  auto run = store.BeginRun();
  run->Clear();
  EXPECT_EQ(run->AppendRow(), 0);
  EXPECT_EQ(run->AppendRow(), 1);
  run->SetCellText(1, lookup::kCodeColumn, "B");
  run->SetCellText(1, lookup::kNameColumn, "b");
  EXPECT_EQ(store.RowCount(), 2u);
  EXPECT_EQ(store.Cell(0, lookup::kCodeColumn), "");
  EXPECT_EQ(store.Cell(1, lookup::kCodeColumn), "B");
  EXPECT_EQ(store.Cell(1, lookup::kNameColumn), "b");
  EXPECT_EQ(store.Cell(2, lookup::kCodeColumn), "");  // past the end
  EXPECT_EQ(store.Cell(1, 7), "");
  run->SetCellText(5, lookup::kCodeColumn, "ignored");
  EXPECT_EQ(store.RowCount(), 2u);
  EXPECT_FALSE(run->Superseded());
}

TEST(ResultStore, NewerRunSupersedesOlder) {
  ResultStore store;
  auto older = store.BeginRun();
  older->Clear();
  older->AppendRow();
  older->SetCellText(0, lookup::kCodeColumn, "old");
  auto newer = store.BeginRun();
  EXPECT_TRUE(older->Superseded());
  EXPECT_FALSE(newer->Superseded());
  newer->Clear();
  EXPECT_EQ(older->AppendRow(), -1);
  older->SetCellText(0, lookup::kCodeColumn, "late");
  older->Clear();
  EXPECT_EQ(store.RowCount(), 0u);
  EXPECT_EQ(store.ClearCount(), 2u);
  EXPECT_EQ(newer->AppendRow(), 0);
  newer->SetCellText(0, lookup::kCodeColumn, "new");
  EXPECT_EQ(store.Cell(0, lookup::kCodeColumn), "new");
}

TEST(ResultStore, ListenerHearsEveryChangeAndTheEndOfTheCurrentRun) {
  using lookup::StoreChange;
  ResultStore store;
  std::vector<StoreChange> heard;
  store.SetChangeListener([&heard](StoreChange change) { heard.push_back(change); });
  auto run = store.BeginRun();
  run->Clear();
  run->AppendRow();
  run->SetCellText(0, lookup::kNameColumn, "n");
  EXPECT_EQ(heard, std::vector<StoreChange>(3, StoreChange::kRows));
  auto newer = store.BeginRun();
  run->AppendRow();  // dropped: nothing to hear
  run.reset();       // the end of a superseded run is not the list's
  EXPECT_EQ(heard.size(), 3u);
  newer.reset();
  EXPECT_EQ(heard, (std::vector<StoreChange>{StoreChange::kRows, StoreChange::kRows,
                                             StoreChange::kRows, StoreChange::kRunEnded}));
  store.SetChangeListener({});
  store.BeginRun()->Clear();
  EXPECT_EQ(heard.size(), 4u);
}

// Many writers racing: the list ends with exactly the rows of the run that started last.
TEST(ResultStoreThreads, ListHoldsOnlyTheNewestRun) {
  ResultStore store;
  std::atomic<int> notified{0};
  store.SetChangeListener(
      [&notified](lookup::StoreChange) { notified.fetch_add(1, std::memory_order_relaxed); });
  std::vector<std::unique_ptr<lookup::ResultSink>> sinks;
  for (int i = 0; i < 8; ++i) sinks.push_back(store.BeginRun());
  std::vector<std::thread> writers;
  for (int i = 0; i < 8; ++i) {
    writers.emplace_back([&sinks, i] {
      lookup::ResultSink& sink = *sinks[i];
      sink.Clear();
      for (int row = 0; row < 2000 && !sink.Superseded(); ++row) {
        const int index = sink.AppendRow();
        sink.SetCellText(index, lookup::kCodeColumn, std::to_string(i));
      }
    });
  }
  std::thread reader([&store] {
    for (int i = 0; i < 2000; ++i) store.Cell(store.RowCount() / 2, lookup::kCodeColumn);
  });
  for (auto& writer : writers) writer.join();
  reader.join();
  ASSERT_EQ(store.RowCount(), 2000u);
  for (std::size_t row = 0; row < store.RowCount(); ++row) {
    ASSERT_EQ(store.Cell(row, lookup::kCodeColumn), "7");
  }
  EXPECT_GE(notified.load(), 4001);
}

}  // namespace
