// The driver runs in a host process; here the host fails on purpose, the ways
// a driver fails on a damaged file or a stalled share, and the program must go
// on: the failed operation answers as a driver error would, and the next one
// works on a fresh host.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "codedb/codedb.h"
#include "codedb/link/driver_link.h"
#include "lookup/loader.h"
#include "lookup/result_store.h"
#include "tests/support/code_table.h"
#include "tests/support/planned_fault.h"
#include "tests/support/temp_dir.h"

namespace {

using zelvaro::test::AwaitMark;
using zelvaro::test::kNull;
using zelvaro::test::PlannedFault;
using zelvaro::test::T;

constexpr int kRecords = 2000;
// What a test waits for the answer it plans to hang, instead of the program's
// 20 s; what runs before and after it waits as long as the program would.
constexpr std::chrono::milliseconds kShortLimit{250};

std::string Contains(const text::Text& text) { return text::ToUtf8(text); }

// The lines of a captured stderr.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

class DriverHost : public testing::Test {
 protected:
  void SetUp() override {
    std::vector<jet4::Row> rows;
    for (int i = 0; i < kRecords; ++i) {
      rows.push_back(
          {T("C" + std::to_string(10000 + i)), kNull, T("病" + std::to_string(i)), T("B")});
    }
    path_ = zelvaro::test::WriteBabm(dir_.File("db1.mdb"), rows);
  }

  std::vector<text::Text> LoadAll() { return LoadAll(db_); }
  std::vector<text::Text> LoadAll(codedb::CodeDatabase& db) {
    lookup::LoadAll(db, *store_.BeginRun());
    std::vector<text::Text> codes;
    for (std::size_t i = 0; i < store_.RowCount(); ++i) {
      codes.push_back(store_.Cell(i, lookup::kCodeColumn));
    }
    return codes;
  }

  TempDir dir_;
  std::string path_;
  codedb::CodeDatabase db_;
  lookup::ResultStore store_;
};

struct FaultCase {
  std::string name;
  std::string plan;    // which request fails, and how
  std::string during;  // what the program says it was doing
  bool open_fails;     // or else the load after it
  bool some_rows;      // the load keeps the records read before
  std::chrono::milliseconds limit =
      codedb::link::kHostAnswerTimeLimit;  // for the failing operation
};

void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.name; }

class HostFault : public DriverHost, public testing::WithParamInterface<FaultCase> {};

TEST_P(HostFault, FailsLikeTheDriverAndTheNextOperationWorks) {
  const FaultCase& fault = GetParam();
  codedb::CodeDatabase db;
  PlannedFault planned(fault.plan);
  if (fault.open_fails) {
    db.SetHostAnswerTimeLimit(fault.limit);
    EXPECT_FALSE(db.OpenAccessFile(path_, true, true));
    db.SetHostAnswerTimeLimit(codedb::link::kHostAnswerTimeLimit);
    PlannedFault::Lift();
    EXPECT_NE(Contains(db.LastError()).find(fault.during), std::string::npos) << db.LastError();
    // The next open starts afresh.
    ASSERT_TRUE(db.OpenAccessFile(path_, true, true)) << db.LastError();
  } else {
    ASSERT_TRUE(db.OpenAccessFile(path_, true, true)) << db.LastError();
    PlannedFault::Lift();
    db.SetHostAnswerTimeLimit(fault.limit);
    const std::vector<text::Text> first = LoadAll(db);
    db.SetHostAnswerTimeLimit(codedb::link::kHostAnswerTimeLimit);
    EXPECT_NE(Contains(db.LastError()).find(fault.during), std::string::npos) << db.LastError();
    if (fault.some_rows) {
      ASSERT_GT(first.size(), 0u);
      ASSERT_LT(first.size(), std::size_t{kRecords});
    } else {
      EXPECT_TRUE(first.empty());
    }
  }
  const std::vector<text::Text> all = LoadAll(db);
  ASSERT_EQ(all.size(), std::size_t{kRecords});
  EXPECT_EQ(all.front(), "C10000");
  EXPECT_EQ(all.back(), "C" + std::to_string(10000 + kRecords - 1));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HostFault,
    testing::Values(
        FaultCase{"OpenKilled", "1:kill", "ended by signal 9 while opening", true, false},
        FaultCase{"OpenCrashes", "1:segv", "while opening", true, false},
        FaultCase{"StatementAborts", "2:abort", "while running a statement", false, false},
        FaultCase{"FirstRecordKilled", "2:kill:1", "while running a statement", false, false},
        FaultCase{"MidReadKilled", "3:kill:100", "while reading records", false, true},
        FaultCase{"OpenHangs", "1:hang", "gave no answer within 250 ms while opening", true, false,
                  kShortLimit},
        FaultCase{"StatementHangs", "2:hang", "gave no answer within 250 ms while running", false,
                  false, kShortLimit}),
    [](const auto& info) { return info.param.name; });

// A host started by a thread that then ends serves on: its life is the
// program's, not the thread's.
TEST_F(DriverHost, AHostStartedByAWorkerOutlivesIt) {
  PlannedFault planned("2:kill");
  ASSERT_TRUE(db_.OpenAccessFile(path_, true, true));
  PlannedFault::Lift();
  EXPECT_TRUE(LoadAll().empty()) << "the planned kill";
  testing::internal::CaptureStderr();
  std::size_t worker_rows = 0;
  std::thread([&] { worker_rows = LoadAll().size(); }).join();
  std::vector<std::size_t> rows;
  for (int i = 0; i < 9; ++i) {
    if (i % 2 == 0) {
      rows.push_back(LoadAll().size());
    } else {
      std::thread([&] { rows.push_back(LoadAll().size()); }).join();
    }
  }
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(worker_rows, std::size_t{kRecords});
  EXPECT_EQ(rows, std::vector<std::size_t>(9, kRecords));
  EXPECT_EQ(err.find("ended by"), std::string::npos) << err;
}

TEST_F(DriverHost, ClosingStopsAnOperationThatWaitsForAHungDriver) {
  const std::string mark = dir_.File("hung");
  PlannedFault planned("2:hang", mark);
  ASSERT_TRUE(db_.OpenAccessFile(path_, true, true));
  PlannedFault::Lift();
  codedb::RecordsetHandle handle = 1;
  std::thread worker([&] { handle = db_.OpenTable("select * from babm"); });
  // The host has the statement and hangs on it; the worker waits for its answer.
  const bool hung = AwaitMark(mark).has_value();
  db_.CloseDatabase();
  worker.join();
  ASSERT_TRUE(hung) << "the host never got the statement (no " << mark << ")";
  EXPECT_EQ(handle, 0u);
  // Stopped by the close, not by the deadline.
  EXPECT_NE(Contains(db_.LastError()).find("closed while running a statement"), std::string::npos)
      << db_.LastError();
}

// A host the system cannot end at once (stuck in a read of a stalled share)
// keeps its channel open after the kill; closing returns all the same, and so
// does the operation that waited for it, long before the program's deadline.
TEST_F(DriverHost, ClosingDoesNotWaitForAHostThatWillNotDie) {
  const std::string mark = dir_.File("undying");
  PlannedFault planned("2:undying", mark);
  ASSERT_TRUE(db_.OpenAccessFile(path_, true, true));
  PlannedFault::Lift();
  codedb::RecordsetHandle handle = 1;
  std::thread worker([&] { handle = db_.OpenTable("select * from babm"); });
  const std::optional<pid_t> keeper = AwaitMark(mark);
  db_.CloseDatabase();
  worker.join();
  ASSERT_TRUE(keeper) << "the host never got the statement (no " << mark << ")";
  kill(*keeper, SIGKILL);
  EXPECT_EQ(handle, 0u);
  EXPECT_NE(Contains(db_.LastError()).find("closed while running a statement"), std::string::npos)
      << db_.LastError();
  // The database opens again at once on a fresh host.
  ASSERT_TRUE(db_.OpenAccessFile(path_, true, true)) << db_.LastError();
  EXPECT_EQ(LoadAll().size(), std::size_t{kRecords});
}

// A driver that floods its output (a warning for every cell of a damaged
// file) reaches the program's stderr as a few whole lines at most, and the
// program's own lines start on lines of their own.
TEST_F(DriverHost, WhatTheDriverPrintsIsBounded) {
  const std::string mark = dir_.File("noisy");
  testing::internal::CaptureStderr();
  PlannedFault planned("2:noisy", mark);
  ASSERT_TRUE(db_.OpenAccessFile(path_, true, true));
  PlannedFault::Lift();
  EXPECT_EQ(LoadAll().size(), std::size_t{kRecords});
  // A host that dies now makes the program say so, after the driver's
  // unfinished last line.
  const std::optional<pid_t> host = AwaitMark(mark);
  ASSERT_TRUE(host) << "the host never printed its lines (no " << mark << ")";
  kill(*host, SIGKILL);
  EXPECT_TRUE(LoadAll().empty());
  EXPECT_NE(Contains(db_.LastError()).find("ended by signal 9"), std::string::npos)
      << db_.LastError();
  const std::string err = testing::internal::GetCapturedStderr();
  std::size_t driver_lines = 0;
  std::size_t own_lines = 0;
  for (const std::string& line : Lines(err)) {
    if (line.find("mdb_col_to_string") != std::string::npos) ++driver_lines;
    if (line.find("zelvaro:") != std::string::npos) {
      EXPECT_EQ(line.rfind("zelvaro:", 0), 0u) << "not at the start of its line: " << line;
      ++own_lines;
    }
  }
  EXPECT_GE(driver_lines, 1u) << err;
  EXPECT_LE(driver_lines, 3u) << err.substr(0, 2000);
  EXPECT_NE(err.find("the rest is left out"), std::string::npos) << err.substr(0, 2000);
  EXPECT_EQ(own_lines, 1u) << err.substr(0, 2000);
}

// The program has its host open the file while the window is built; the open
// that follows takes that answer when it opens the same file, and starts
// afresh when it opens another.
struct EarlyOpen {
  std::string name;
  std::string early;   // the file the early open was for
  std::string opened;  // the file then opened
  std::size_t rows;    // what the load lists; 0 with a failed open
};

void PrintTo(const EarlyOpen& c, std::ostream* os) { *os << c.name; }

class OpenedEarly : public DriverHost, public testing::WithParamInterface<EarlyOpen> {};

TEST_P(OpenedEarly, AnswersAsTheOpenItself) {
  const EarlyOpen& open = GetParam();
  zelvaro::test::WriteBabm(dir_.File("other.mdb"), {{T("Z01"), kNull, T("其他"), T("QT")}});
  codedb::StartDriverEarly();
  codedb::OpenEarly(dir_.File(open.early));
  const bool opened = db_.OpenAccessFile(dir_.File(open.opened), true, true);
  EXPECT_EQ(opened, open.rows > 0) << db_.LastError();
  if (!opened) {
    EXPECT_NE(Contains(db_.LastError()), "") << "a failed open says why";
  }
  EXPECT_EQ(LoadAll().size(), open.rows);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OpenedEarly,
    testing::Values(EarlyOpen{"SameFile", "db1.mdb", "db1.mdb", kRecords},
                    EarlyOpen{"SameMissingFile", "missing.mdb", "missing.mdb", 0},
                    EarlyOpen{"MissingThenAnother", "missing.mdb", "db1.mdb", kRecords},
                    EarlyOpen{"AnotherFile", "db1.mdb", "other.mdb", 1}),
    [](const auto& info) { return info.param.name; });

struct NotADatabase {
  std::string name;
  std::string bytes;  // the file's content; "fifo" and "directory" make those instead
  std::string reason;
};

void PrintTo(const NotADatabase& c, std::ostream* os) { *os << c.name; }

class PlainlyNotAnAccessFile : public testing::TestWithParam<NotADatabase> {};

TEST_P(PlainlyNotAnAccessFile, FailsToOpenAtOnce) {
  TempDir dir;
  const std::string path = dir.File("db1.mdb");
  const NotADatabase& file = GetParam();
  if (file.bytes == "fifo") {
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
  } else if (file.bytes == "directory") {
    std::filesystem::create_directory(path);
  } else {
    std::ofstream(path, std::ios::binary) << file.bytes;
  }
  codedb::CodeDatabase db;
  EXPECT_FALSE(db.OpenAccessFile(path, true, true));
  EXPECT_NE(Contains(db.LastError()).find(file.reason), std::string::npos) << db.LastError();
}

std::string JetHeader(std::size_t size, char version) {
  std::string bytes(size, '\0');
  bytes.replace(0, 20, std::string("\0\1\0\0Standard Jet DB\0", 20));
  bytes[0x14] = version;
  return bytes;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PlainlyNotAnAccessFile,
    testing::Values(NotADatabase{"Empty", "", "too short"},
                    NotADatabase{"ShorterThanAPage", std::string(100, 'x'), "too short"},
                    NotADatabase{"WrongSignature", std::string(8192, 'x'),
                                 "not an Access database"},
                    NotADatabase{"Jet4HeaderCutShort", JetHeader(3000, 1), "too short"},
                    NotADatabase{"Fifo", "fifo", "not a regular file"},
                    NotADatabase{"Directory", "directory", "not a regular file"}),
    [](const auto& info) { return info.param.name; });

}  // namespace
