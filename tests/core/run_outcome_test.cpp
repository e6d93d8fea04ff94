// How a run ended, for each way it can end: read whole, cut short because the
// driver failed (its process crashed, hung or broke the protocol, it reported
// an error among the records, a value too large to read), or refused because
// the driver rejected the statement. Scripted failures come from a real host
// process through the real channel; the rest from the real driver.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "codedb/codedb.h"
#include "codedb/link/driver_link.h"
#include "codedb/wire/protocol.h"
#include "lookup/loader.h"
#include "lookup/result_store.h"
#include "lookup/search_text.h"
#include "tests/support/code_table.h"
#include "tests/support/temp_dir.h"

namespace {

using lookup::RunOutcome;
using zelvaro::test::kNull;
using zelvaro::test::T;

constexpr int kRecords = 2000;  // more than the host's first run of 512
// How long a case waits for the answer it plans to hang; the one that hangs
// reading records also waits that long for the statement before, so longer.
constexpr std::chrono::milliseconds kShortLimit{250};
constexpr std::chrono::milliseconds kFetchHangLimit{3000};

std::string U32(std::uint32_t value) {
  std::string bytes(4, '\0');
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<char>(value >> (8 * i));
  return bytes;
}
std::string Text(const std::string& text) {
  return U32(static_cast<std::uint32_t>(text.size())) + text;
}
std::string Frame(const std::string& payload) {
  return U32(static_cast<std::uint32_t>(payload.size())) + payload;
}
const std::string kFailedReply = "\x02";
const std::string kRecordsetReply = "\x03";
const std::string kRowsReply = "\x04";
const std::string kTextColumn = "\x07";
const std::string kNullCell = U32(codedb::wire::protocol::kNullCell);
const std::string kOversizeCell = U32(codedb::wire::protocol::kOversizeCell);

// The rows part of a reply: ended, the driver's error, the count, the cells.
std::string Records(std::uint32_t count, const std::string& cells, const std::string& error = "") {
  return std::string(1, '\x01') + Text(error) + U32(count) + cells;
}
std::string RecordsetOf(const std::string& records) {
  return kRecordsetReply + U32(1) + U32(4) + Text("bm") + kTextColumn + Text("fm") + kTextColumn +
         Text("name1") + kTextColumn + Text("jx") + kTextColumn + records;
}
std::string Record(const std::string& code, const std::string& name_cell) {
  return Text(code) + kNullCell + name_cell + Text("X");
}

enum class Routine { kLoadAll, kSearch };

struct OutcomeCase {
  std::string name;
  std::string plan;   // ZELVARO_DRIVER_HOST_FAULT: request 2 is the statement, 3 its first fetch
  std::string reply;  // the scripted reply's bytes, for plan N:reply
  Routine routine;
  RunOutcome outcome;
  std::size_t rows;
  std::chrono::milliseconds limit = codedb::link::kHostAnswerTimeLimit;
};

void PrintTo(const OutcomeCase& c, std::ostream* os) { *os << c.name; }

class RunOutcomes : public testing::TestWithParam<OutcomeCase> {
 protected:
  void SetUp() override {
    std::vector<jet4::Row> rows;
    for (int i = 0; i < kRecords; ++i) {
      rows.push_back({T("C" + std::to_string(10000 + i)), kNull, T("病"), T("B")});
    }
    path_ = zelvaro::test::WriteBabm(dir_.File("db1.mdb"), rows);
  }
  void TearDown() override {
    unsetenv("ZELVARO_DRIVER_HOST_FAULT");
    unsetenv("ZELVARO_DRIVER_HOST_FAULT_REPLY");
  }

  // Runs the routine on a fresh connection whose host takes on `plan`.
  std::optional<RunOutcome> Run(const OutcomeCase& c) {
    if (!c.plan.empty()) {
      const std::string file = dir_.File("reply");
      std::ofstream(file, std::ios::binary) << c.reply;
      setenv("ZELVARO_DRIVER_HOST_FAULT", c.plan.c_str(), 1);
      setenv("ZELVARO_DRIVER_HOST_FAULT_REPLY", file.c_str(), 1);
    }
    codedb::CodeDatabase db;
    EXPECT_TRUE(db.OpenAccessFile(path_, true, true)) << text::ToUtf8(db.LastError());
    db.SetHostAnswerTimeLimit(c.limit);
    testing::internal::CaptureStderr();
    if (c.routine == Routine::kLoadAll) {
      lookup::LoadAll(db, *store_.BeginRun());
    } else {
      lookup::FixedSearchText text(zelvaro::test::G("病"));
      lookup::Search(db, *store_.BeginRun(), text);
    }
    testing::internal::GetCapturedStderr();
    return store_.Extent().outcome;
  }

  TempDir dir_;
  std::string path_;
  lookup::ResultStore store_;
};

TEST_P(RunOutcomes, SaysHowTheRunEnded) {
  const OutcomeCase& c = GetParam();
  const std::optional<RunOutcome> outcome = Run(c);
  ASSERT_TRUE(outcome.has_value()) << "the run said nothing of how it ended";
  EXPECT_EQ(*outcome, c.outcome);
  EXPECT_EQ(store_.RowCount(), c.rows) << "the rows read before a failure stay";
}

const std::string kOne = Record("X1", Text("a"));

INSTANTIATE_TEST_SUITE_P(
    Cases, RunOutcomes,
    testing::Values(
        OutcomeCase{"LoadReadToTheEnd", "", "", Routine::kLoadAll, RunOutcome::kWhole, kRecords},
        OutcomeCase{"SearchReadToTheEnd", "", "", Routine::kSearch, RunOutcome::kWhole, kRecords},
        OutcomeCase{"NoRecordsAtAll", "2:reply", Frame(RecordsetOf(Records(0, ""))),
                    Routine::kSearch, RunOutcome::kWhole, 0},
        OutcomeCase{"CrashRunningTheStatement", "2:segv", "", Routine::kLoadAll,
                    RunOutcome::kDriverFailed, 0},
        OutcomeCase{"CrashReadingRecords", "3:kill", "", Routine::kSearch,
                    RunOutcome::kDriverFailed, 512},
        OutcomeCase{"NoAnswerToTheStatement", "2:hang", "", Routine::kLoadAll,
                    RunOutcome::kDriverFailed, 0, kShortLimit},
        // Long enough for the statement before it on a busy machine.
        OutcomeCase{"NoAnswerReadingRecords", "3:hang", "", Routine::kLoadAll,
                    RunOutcome::kDriverFailed, 512, kFetchHangLimit},
        OutcomeCase{"ReplyThatBreaksTheProtocol", "2:reply", Frame(kRecordsetReply + U32(1)),
                    Routine::kSearch, RunOutcome::kDriverFailed, 0},
        OutcomeCase{"DriverErrorBeforeTheFirstRecord", "2:reply",
                    Frame(RecordsetOf(Records(0, "", "bad page 7"))), Routine::kLoadAll,
                    RunOutcome::kDriverFailed, 0},
        OutcomeCase{"DriverErrorAmongTheFirstRecords", "2:reply",
                    Frame(RecordsetOf(Records(1, kOne, "bad page 7"))), Routine::kLoadAll,
                    RunOutcome::kDriverFailed, 1},
        OutcomeCase{"DriverErrorInALaterFetch", "3:reply",
                    Frame(kRowsReply + Records(1, kOne, "bad page 7")), Routine::kSearch,
                    RunOutcome::kDriverFailed, 513},
        OutcomeCase{"ValueTooLargeToRead", "2:reply",
                    Frame(RecordsetOf(Records(2, kOne + Record("X2", kOversizeCell)))),
                    Routine::kLoadAll, RunOutcome::kDriverFailed, 2},
        OutcomeCase{"StatementAnsweredWithAnError", "2:reply",
                    Frame(kFailedReply + Text("Couldn't parse SQL")), Routine::kSearch,
                    RunOutcome::kStatementRejected, 0}),
    [](const auto& info) { return info.param.name; });

// A table without babm, or a babm without a column the search compares, is
// rejected (the Linux driver itself would drop the condition on the missing
// column and list every row); a load of such a babm is whole.
struct TableCase {
  std::string name;
  std::string table;
  std::vector<std::string> columns;
  Routine routine;
  RunOutcome outcome;
};

void PrintTo(const TableCase& c, std::ostream* os) { *os << c.name; }

class TableOutcomes : public testing::TestWithParam<TableCase> {};

TEST_P(TableOutcomes, SaysHowTheRunEnded) {
  const TableCase& c = GetParam();
  TempDir dir;
  std::vector<jet4::Column> columns;
  for (const jet4::Column& column : zelvaro::test::BabmColumns()) {
    for (const std::string& name : c.columns) {
      if (column.name == name) columns.push_back(column);
    }
  }
  jet4::Row row;
  for (std::size_t i = 0; i < columns.size(); ++i) row.push_back(T("病"));
  const std::string path = dir.File("db1.mdb");
  jet4::WriteDatabase(path, {jet4::Table{c.table, columns, {row}}});
  codedb::CodeDatabase db;
  ASSERT_TRUE(db.OpenAccessFile(path, true, true)) << text::ToUtf8(db.LastError());
  lookup::ResultStore store;
  testing::internal::CaptureStderr();
  if (c.routine == Routine::kLoadAll) {
    lookup::LoadAll(db, *store.BeginRun());
  } else {
    lookup::FixedSearchText text(zelvaro::test::G("病"));
    lookup::Search(db, *store.BeginRun(), text);
  }
  testing::internal::GetCapturedStderr();
  ASSERT_TRUE(store.Extent().outcome.has_value());
  EXPECT_EQ(*store.Extent().outcome, c.outcome) << text::ToUtf8(db.LastError());
}

const std::vector<std::string> kAll = {"bm", "fm", "name1", "jx"};
const std::vector<std::string> kNoJx = {"bm", "fm", "name1"};

INSTANTIATE_TEST_SUITE_P(
    Cases, TableOutcomes,
    testing::Values(TableCase{"LoadWithoutTheTable", "other", kAll, Routine::kLoadAll,
                              RunOutcome::kStatementRejected},
                    TableCase{"SearchWithoutTheTable", "other", kAll, Routine::kSearch,
                              RunOutcome::kStatementRejected},
                    TableCase{"SearchOfATableWithoutJx", "babm", kNoJx, Routine::kSearch,
                              RunOutcome::kStatementRejected},
                    TableCase{"LoadOfATableWithoutJx", "babm", kNoJx, Routine::kLoadAll,
                              RunOutcome::kWhole}),
    [](const auto& info) { return info.param.name; });

// Without a connection nothing was read: the list cannot be whole.
TEST(RunOutcome, NoConnectionIsADriverFailure) {
  codedb::CodeDatabase db;
  lookup::ResultStore store;
  lookup::LoadAll(db, *store.BeginRun());
  ASSERT_TRUE(store.Extent().outcome.has_value());
  EXPECT_EQ(*store.Extent().outcome, RunOutcome::kDriverFailed);
}

}  // namespace
