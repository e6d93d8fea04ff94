/*
 * Exercises ResultStore and ShownRows. BeginRun hands out runs, each a ResultSink whose Clear,
 * AppendRow and SetCellText change the shared list at once. Once a later BeginRun supersedes a
 * run, that run's writes are dropped. A listener hears kRows for each accepted change and
 * kRunEnded when the current run's sink goes. ShownRows reads the same store for a view: it
 * catches up a limited number of rows per Next and Take, and learns a run's outcome only with its
 * last rows.
 */
#include <gtest/gtest.h>

#include <optional>
#include <thread>
#include <vector>

#include "lookup/result_store.h"
#include "lookup/shown_rows.h"

namespace {

using lookup::ResultStore;

TEST(ResultStore, SinkOperationsTakeEffectAtOnce) {
  ResultStore store;
  auto run = store.BeginRun();
  run->Clear();
  // AppendRow returns consecutive indexes starting at 0.
  EXPECT_EQ(run->AppendRow(), 0);
  EXPECT_EQ(run->AppendRow(), 1);
  run->SetCellText(1, lookup::kCodeColumn, "B");
  run->SetCellText(1, lookup::kNameColumn, "b");
  EXPECT_EQ(store.RowCount(), 2u);
  // A row appended but never written reads as empty.
  EXPECT_EQ(store.Cell(0, lookup::kCodeColumn), "");
  EXPECT_EQ(store.Cell(1, lookup::kCodeColumn), "B");
  EXPECT_EQ(store.Cell(1, lookup::kNameColumn), "b");
  EXPECT_EQ(store.Cell(2, lookup::kCodeColumn), "");  // past the end
  // An unknown column also reads as empty.
  EXPECT_EQ(store.Cell(1, 7), "");
  // A row that was never appended cannot be written, and the list does not grow.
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
  // Superseding is decided by BeginRun alone, before the newer run writes anything.
  EXPECT_TRUE(older->Superseded());
  EXPECT_FALSE(newer->Superseded());
  newer->Clear();
  // A superseded run's AppendRow returns -1, and its later writes and Clear do nothing.
  EXPECT_EQ(older->AppendRow(), -1);
  older->SetCellText(0, lookup::kCodeColumn, "late");
  older->Clear();
  EXPECT_EQ(store.RowCount(), 0u);
  // Two clears are counted: the older run's first one and the newer run's. The older run's late
  // Clear is not counted.
  EXPECT_EQ(store.ClearCount(), 2u);
  EXPECT_EQ(newer->AppendRow(), 0);
  newer->SetCellText(0, lookup::kCodeColumn, "new");
  EXPECT_EQ(store.Cell(0, lookup::kCodeColumn), "new");
}

TEST(ResultStore, ListenerHearsEveryChangeAndTheEndOfTheCurrentRun) {
  using lookup::StoreChange;
  ResultStore store;
  std::vector<StoreChange> heard;
  // The listener is called for each change the store accepts.
  store.SetChangeListener([&heard](StoreChange change) { heard.push_back(change); });
  auto run = store.BeginRun();
  run->Clear();
  run->AppendRow();
  run->SetCellText(0, lookup::kNameColumn, "n");
  // Clear, AppendRow and SetCellText each give one kRows.
  EXPECT_EQ(heard, std::vector<StoreChange>(3, StoreChange::kRows));
  auto newer = store.BeginRun();
  run->AppendRow();  // dropped: nothing to hear
  run.reset();       // the end of a superseded run is not the list's
  EXPECT_EQ(heard.size(), 3u);
  newer.reset();
  EXPECT_EQ(heard, (std::vector<StoreChange>{StoreChange::kRows, StoreChange::kRows,
                                             StoreChange::kRows, StoreChange::kRunEnded}));
  // An empty listener ends notification, so the Clear below is heard by no one.
  store.SetChangeListener({});
  store.BeginRun()->Clear();
  EXPECT_EQ(heard.size(), 4u);
}

// A view catches up with the store a block at a time, learns of a new fill at
// once, and never reads a cell past what it was told or of a fill it lost.
TEST(ShownRows, CatchUpWithTheStore) {
  auto store = std::make_shared<ResultStore>();
  // The view holds the store through a shared_ptr.
  lookup::ShownRows shown(store);
  EXPECT_TRUE(shown.UpToDate());
  auto run = store->BeginRun();
  run->Clear();
  for (int i = 0; i < 5; ++i) run->SetCellText(run->AppendRow(), lookup::kCodeColumn, "C");

  struct Expected {
    bool new_fill;
    std::size_t first_new;
    std::size_t rows;
  };
  auto step_is = [&](std::size_t most_new, Expected expected) {
    // Next(most_new) proposes a step of at most most_new rows without applying it; Take applies
    // it.
    const lookup::ShownRows::Step step = shown.Next(most_new);
    EXPECT_EQ(step.new_fill, expected.new_fill);
    EXPECT_EQ(step.first_new, expected.first_new);
    EXPECT_EQ(step.shown.rows, expected.rows);
    shown.Take(step);
  };
  // Five rows are stored and three are taken per step. The first step is a new fill covering rows
  // 0 to 3, the second brings rows 3 to 5, and the third has nothing new.
  step_is(3, {true, 0, 3});
  EXPECT_EQ(shown.Rows(), 3u);
  EXPECT_FALSE(shown.UpToDate());
  EXPECT_EQ(shown.Cell(2, lookup::kCodeColumn), "C");
  EXPECT_EQ(shown.Cell(3, lookup::kCodeColumn), "");  // stored, not told
  step_is(3, {false, 3, 5});
  EXPECT_TRUE(shown.UpToDate());
  step_is(3, {false, 5, 5});  // nothing new

  auto newer = store->BeginRun();
  newer->Clear();
  newer->SetCellText(newer->AppendRow(), lookup::kCodeColumn, "N");
  EXPECT_EQ(shown.Cell(0, lookup::kCodeColumn), "");  // the fill shown is gone
  // The newer run's single row arrives as a new fill from row 0, although the step allows up to
  // 100 rows.
  step_is(100, {true, 0, 1});
  EXPECT_EQ(shown.Cell(0, lookup::kCodeColumn), "N");
  EXPECT_TRUE(shown.UpToDate());
}

// Only the current run says how it ended; a newer run, or a window that goes,
// leaves no word of an older one.
TEST(ResultStore, KeepsHowTheCurrentRunEnded) {
  using lookup::RunOutcome;
  // Each case acts on a fresh store and names the outcome Extent must report afterwards; nullopt
  // means no outcome is known.
  const struct {
    const char* name;
    void (*act)(ResultStore& store);
    std::optional<RunOutcome> outcome;
  } cases[] = {
      {"current run", [](ResultStore& s) { s.BeginRun()->Finish(RunOutcome::kDriverFailed); },
       RunOutcome::kDriverFailed},
      {"no word yet", [](ResultStore& s) { s.BeginRun()->Clear(); }, std::nullopt},
      {"superseded run",
       [](ResultStore& s) {
         auto older = s.BeginRun();
         auto newer = s.BeginRun();
         // The older run is already superseded when it finishes, so its outcome is not kept.
         older->Finish(RunOutcome::kStatementRejected);
       },
       std::nullopt},
      {"newer run begun since",
       [](ResultStore& s) {
         s.BeginRun()->Finish(RunOutcome::kDriverFailed);
         s.BeginRun()->Clear();
       },
       std::nullopt},
      {"newer run ended whole",
       [](ResultStore& s) {
         s.BeginRun()->Finish(RunOutcome::kDriverFailed);
         // A later run that ended whole replaces the earlier failure.
         s.BeginRun()->Finish(RunOutcome::kWhole);
       },
       RunOutcome::kWhole},
      {"ended after the window went",
       [](ResultStore& s) {
         auto run = s.BeginRun();
         // StopOutcomes comes before the run ends, so its Finish is not recorded.
         s.StopOutcomes();
         run->Clear();
         run->Finish(RunOutcome::kDriverFailed);
       },
       std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ResultStore store;
    c.act(store);
    EXPECT_EQ(store.Extent().outcome, c.outcome);
  }
}

// A view learns how a run ended once, and only with all of the run's rows.
TEST(ShownRows, LearnsHowTheRunEndedWithItsLastRows) {
  auto store = std::make_shared<ResultStore>();
  lookup::ShownRows shown(store);
  auto run = store->BeginRun();
  run->Clear();
  for (int i = 0; i < 5; ++i) run->AppendRow();
  run->Finish(lookup::RunOutcome::kDriverFailed);

  // Three of the five rows come in the first step, so the outcome is held back until the other two
  // arrive.
  lookup::ShownRows::Step step = shown.Next(3);
  EXPECT_FALSE(step.shown.outcome.has_value()) << "rows are still to come";
  EXPECT_FALSE(shown.TellsOutcome(step));
  shown.Take(step);
  step = shown.Next(3);
  EXPECT_TRUE(shown.TellsOutcome(step));
  shown.Take(step);
  EXPECT_EQ(shown.Outcome(), lookup::RunOutcome::kDriverFailed);
  EXPECT_TRUE(shown.UpToDate());
  EXPECT_FALSE(shown.TellsOutcome(shown.Next(3))) << "told once";

  // A new run: its rows show at once, its end only when it comes.
  auto newer = store->BeginRun();
  newer->Clear();
  newer->AppendRow();
  step = shown.Next(3);
  // The new run has no outcome yet, so the step carries rows only.
  EXPECT_FALSE(shown.TellsOutcome(step));
  shown.Take(step);
  EXPECT_EQ(shown.Outcome(), std::nullopt);
  newer->Finish(lookup::RunOutcome::kWhole);
  // The run finished after all its rows were taken, so the view is behind again. The next step
  // carries the outcome alone.
  EXPECT_FALSE(shown.UpToDate());
  step = shown.Next(3);
  EXPECT_TRUE(shown.TellsOutcome(step));
  EXPECT_FALSE(step.new_fill);
  EXPECT_EQ(step.first_new, step.shown.rows) << "no rows, only the end";
  shown.Take(step);
  EXPECT_EQ(shown.Outcome(), lookup::RunOutcome::kWhole);
}

// Many writers racing: the list ends with exactly the rows of the run that started last.
TEST(ResultStoreThreads, ListHoldsOnlyTheNewestRun) {
  ResultStore store;
  std::atomic<int> notified{0};
  store.SetChangeListener(
      [&notified](lookup::StoreChange) { notified.fetch_add(1, std::memory_order_relaxed); });
  std::vector<std::unique_ptr<lookup::ResultSink>> sinks;
  // All eight sinks are begun before any writer starts, so sink 7 is the newest and the only one
  // whose writes are kept.
  for (int i = 0; i < 8; ++i) sinks.push_back(store.BeginRun());
  std::vector<std::thread> writers;
  for (int i = 0; i < 8; ++i) {
    writers.emplace_back([&sinks, i] {
      lookup::ResultSink& sink = *sinks[i];
      sink.Clear();
      // Losing writers stop once Superseded turns true. Writes made before that point are dropped,
      // because their AppendRow returns -1.
      for (int row = 0; row < 2000 && !sink.Superseded(); ++row) {
        const int index = sink.AppendRow();
        sink.SetCellText(index, lookup::kCodeColumn, std::to_string(i));
      }
    });
  }
  std::thread reader([&store] {
    // Reads race with the writes at indexes that change under them.
    for (int i = 0; i < 2000; ++i) store.Cell(store.RowCount() / 2, lookup::kCodeColumn);
  });
  for (auto& writer : writers) writer.join();
  reader.join();
  // Only run 7's 2000 rows remain, each with code 7.
  ASSERT_EQ(store.RowCount(), 2000u);
  for (std::size_t row = 0; row < store.RowCount(); ++row) {
    ASSERT_EQ(store.Cell(row, lookup::kCodeColumn), "7");
  }
  // Run 7 alone gives 4001 notifications: its Clear, 2000 appends and 2000 cell writes.
  EXPECT_GE(notified.load(), 4001);
}

}  // namespace
