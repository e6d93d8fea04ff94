// Replies that break the protocol, sent by a real host process through the
// real channel: each ends that host, fails the operation like a driver error
// with one line that says the reply broke the protocol (and while doing
// what), and the next operation works on a fresh host. Counts are chosen so
// that their product with the column count wraps at 32 bits too.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <string>
#include <vector>

#include "codedb/codedb.h"
#include "codedb/link/driver_link.h"
#include "codedb/wire/protocol.h"
#include "lookup/loader.h"
#include "lookup/result_store.h"
#include "tests/support/code_table.h"
#include "tests/support/temp_dir.h"

namespace {

using zelvaro::test::kNull;
using zelvaro::test::T;

constexpr int kRecords = 2000;  // more than one run, so a load also fetches
// What a test waits for a reply it plans to leave unfinished.
constexpr std::chrono::milliseconds kShortLimit{250};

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

const std::string kDone = "\x01";
const std::string kFailed = "\x02";
const std::string kRecordset = "\x03";
const std::string kRows = "\x04";
const std::string kText = "\x07";  // the storage of a text column

// The rows part: ended, the driver's error, the count, then the cells as given.
std::string Records(std::uint32_t count, const std::string& cells, char ended = 1,
                    const std::string& error = "") {
  return std::string(1, ended) + Text(error) + U32(count) + cells;
}
// A recordset reply with the code table's four text columns.
std::string Recordset(const std::string& records) {
  return kRecordset + U32(1) + U32(4) + Text("bm") + kText + Text("fm") + kText + Text("name1") +
         kText + Text("jx") + kText + records;
}
std::string Cells(const std::vector<std::string>& values) {
  std::string cells;
  for (const std::string& value : values) cells += value;
  return cells;
}
const std::string kNullCell = U32(codedb::wire::protocol::kNullCell);
const std::string kOversizeCell = U32(codedb::wire::protocol::kOversizeCell);

class HostReplies : public testing::Test {
 protected:
  void SetUp() override {
    std::vector<jet4::Row> rows;
    for (int i = 0; i < kRecords; ++i) {
      rows.push_back({T("C" + std::to_string(10000 + i)), kNull, T("病"), T("B")});
    }
    path_ = zelvaro::test::WriteBabm(dir_.File("db1.mdb"), rows);
  }

  // The host started next answers request `request` with `bytes`.
  void Script(int request, const std::string& bytes) {
    const std::string file = dir_.File("reply");
    std::ofstream(file, std::ios::binary) << bytes;
    setenv("ZELVARO_DRIVER_HOST_FAULT", (std::to_string(request) + ":reply").c_str(), 1);
    setenv("ZELVARO_DRIVER_HOST_FAULT_REPLY", file.c_str(), 1);
  }
  static void Unscript() {
    unsetenv("ZELVARO_DRIVER_HOST_FAULT");
    unsetenv("ZELVARO_DRIVER_HOST_FAULT_REPLY");
  }

  std::vector<std::string> LoadAll(codedb::CodeDatabase& db) {
    lookup::LoadAll(db, *store_.BeginRun());
    std::vector<std::string> codes;
    for (std::size_t i = 0; i < store_.RowCount(); ++i) {
      codes.push_back(text::ToUtf8(store_.Cell(i, lookup::kCodeColumn)));
    }
    return codes;
  }

  TempDir dir_;
  std::string path_;
  lookup::ResultStore store_;
};

struct Malformed {
  std::string name;
  int request;        // 1 the open, 2 the load's statement, 3 its first fetch
  std::string bytes;  // what the host sends instead of its reply
  std::string said;   // in the program's one line about it
  std::chrono::milliseconds limit = codedb::link::kHostAnswerTimeLimit;  // for that request
};

void PrintTo(const Malformed& c, std::ostream* os) { *os << c.name; }

class MalformedReply : public HostReplies, public testing::WithParamInterface<Malformed> {};

TEST_P(MalformedReply, EndsThatHostAndTheNextOperationWorks) {
  const Malformed& reply = GetParam();
  codedb::CodeDatabase db;
  Script(reply.request, reply.bytes);
  testing::internal::CaptureStderr();
  if (reply.request == 1) db.SetHostAnswerTimeLimit(reply.limit);
  const bool opened = db.OpenAccessFile(path_, true, true);
  Unscript();
  std::size_t rows = 0;
  if (opened) {
    db.SetHostAnswerTimeLimit(reply.limit);
    rows = LoadAll(db).size();
  }
  db.SetHostAnswerTimeLimit(codedb::link::kHostAnswerTimeLimit);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(opened, reply.request != 1);
  // What the records before the broken reply gave stays; nothing after it.
  EXPECT_EQ(rows, reply.request == 3 ? 512u : 0u);
  EXPECT_NE(text::ToUtf8(db.LastError()).find(reply.said), std::string::npos) << db.LastError();
  EXPECT_EQ(err, "zelvaro: " + text::ToUtf8(db.LastError()) +
                     "; it starts afresh for the next operation\n");

  if (!opened) {
    ASSERT_TRUE(db.OpenAccessFile(path_, true, true)) << db.LastError();
  }
  const std::vector<std::string> all = LoadAll(db);
  ASSERT_EQ(all.size(), std::size_t{kRecords});
  EXPECT_EQ(all.back(), "C" + std::to_string(10000 + kRecords - 1));
}

const std::string kBroke = "sent a reply that breaks the protocol while ";

INSTANTIATE_TEST_SUITE_P(
    Cases, MalformedReply,
    testing::Values(
        Malformed{"AbsurdRowCount", 2, Frame(Recordset(Records(0x80000000u, ""))),
                  kBroke + "running a statement (more records than bytes)"},
        Malformed{"RowCountTimesColumnsWrapsAt32Bits", 2,
                  Frame(Recordset(Records(0x40000000u, Cells({Text("A"), Text("B")})))),
                  kBroke + "running a statement (more records than bytes)"},
        Malformed{"TwoColumnRowCountWrapsAt32Bits", 2,
                  Frame(kRecordset + U32(1) + U32(2) + Text("bm") + kText + Text("name1") + kText +
                        Records(0x80000000u, "")),
                  kBroke + "running a statement (more records than bytes)"},
        Malformed{
            "CellPastTheEnd", 3,
            Frame(kRows + Records(1, Cells({Text("A"), kNullCell, kNullCell, U32(1000)}) + "abc")),
            kBroke + "reading records (a cell past the end of the reply)"},
        Malformed{"FailureTextPastTheEnd", 2, Frame(kFailed + U32(0xFFFFFFF0u) + "x"),
                  kBroke + "running a statement (a garbled failure)"},
        Malformed{"OpenAnsweredWithRecords", 1, Frame(kRows + Records(0, "")),
                  kBroke + "opening the database (a reply of the wrong kind)"},
        Malformed{"StatementAnsweredDone", 2, Frame(kDone),
                  kBroke + "running a statement (a reply of the wrong kind)"},
        Malformed{"UnknownReply", 3, Frame("\x7F"),
                  kBroke + "reading records (a reply of the wrong kind)"},
        Malformed{"EmptyReply", 2, Frame(""),
                  kBroke + "running a statement (a reply of the wrong kind)"},
        Malformed{"BytesAfterDone", 1, Frame(kDone + "x"),
                  kBroke + "opening the database (bytes after its end)"},
        Malformed{"BytesAfterTheLastRecord", 3, Frame(kRows + Records(0, "", 0) + "zz"),
                  kBroke + "reading records (bytes after the last record)"},
        Malformed{"GarbledEndFlag", 3, Frame(kRows + Records(0, "", 7)),
                  kBroke + "reading records (a garbled end-of-records flag)"},
        Malformed{"ColumnOfNoKnownKind", 2,
                  Frame(kRecordset + U32(1) + U32(1) + Text("bm") + "\xC8" + Records(0, "")),
                  kBroke + "running a statement (a column of no known kind)"},
        Malformed{"MoreColumnsThanBytes", 2, Frame(kRecordset + U32(1) + U32(0xFFFFFFFFu)),
                  kBroke + "running a statement (more columns than bytes)"},
        Malformed{"RecordsWithoutColumns", 2, Frame(kRecordset + U32(1) + U32(0) + Records(5, "")),
                  kBroke + "running a statement (records without columns)"},
        Malformed{"FrameLargerThanAny", 2, U32(0xFFFFFFFFu) + "x",
                  kBroke + "running a statement (a frame larger than any reply)"},
        Malformed{"TruncatedFrame", 2, U32(100) + kRecordset + U32(1),
                  "gave no answer within 250 ms while running a statement", kShortLimit}),
    [](const auto& info) { return info.param.name; });

// A value too large to ship travels as such: in a column the program does
// not read it costs nothing; in one it reads, the load ends there like a
// driver error, with a message that says so.
TEST_F(HostReplies, AValueTooLargeFailsOnlyWhenItIsRead) {
  const auto row = [](const std::string& code, const std::string& name, const std::string& jx) {
    return Cells({Text(code), kNullCell, name, jx});
  };
  codedb::CodeDatabase db;
  Script(2, Frame(Recordset(Records(3, row("X1", Text("a"), kOversizeCell) +
                                           row("X2", kOversizeCell, Text("b")) +
                                           row("X3", Text("c"), Text("c"))))));
  ASSERT_TRUE(db.OpenAccessFile(path_, true, true));
  Unscript();
  testing::internal::CaptureStderr();
  const std::vector<std::string> codes = LoadAll(db);
  const std::string err = testing::internal::GetCapturedStderr();
  ASSERT_GE(codes.size(), 1u);
  EXPECT_EQ(codes.front(), "X1");
  EXPECT_EQ(codes.size(), 2u) << "the records end at the one that cannot be read";
  EXPECT_NE(text::ToUtf8(db.LastError()).find("name1 is larger than the 1 MiB"), std::string::npos)
      << db.LastError();
  EXPECT_EQ(err, "zelvaro: " + text::ToUtf8(db.LastError()) + "; the records end there\n");
}

// The driver's error that ends the records is the operation's error, whether
// it came with the statement's first records or with a later fetch; the
// records before it stay.
TEST_F(HostReplies, ADriverErrorAmongTheRecordsIsTheLastError) {
  const std::string one = Cells({Text("X1"), kNullCell, Text("a"), Text("a")});
  const struct {
    const char* name;
    int request;
    std::string bytes;
    std::size_t rows;
  } cases[] = {
      {"with the first records", 2, Frame(Recordset(Records(1, one, 1, "bad page 7"))), 1},
      {"with a fetch", 3, Frame(kRows + Records(1, one, 1, "bad page 7")), 513},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    codedb::CodeDatabase db;
    Script(c.request, c.bytes);
    ASSERT_TRUE(db.OpenAccessFile(path_, true, true));
    Unscript();
    EXPECT_EQ(LoadAll(db).size(), c.rows);
    EXPECT_EQ(text::ToUtf8(db.LastError()), "bad page 7");
  }
}

}  // namespace
