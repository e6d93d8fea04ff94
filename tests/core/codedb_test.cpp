#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "codedb/codedb.h"
#include "codedb/wire/protocol.h"
#include "lookup/statements.h"
#include "tests/support/code_table.h"
#include "tests/support/temp_dir.h"

namespace {

using codedb::CodeDatabase;
using codedb::FieldKind;
using codedb::FieldValue;
using codedb::RecordsetHandle;
using zelvaro::test::G;
using zelvaro::test::kNull;
using zelvaro::test::T;

std::string TextOf(const FieldValue& value) { return text::ToUtf8(std::get<text::Text>(value)); }

class CodeDb : public testing::Test {
 protected:
  void SetUp() override {
    path_ = zelvaro::test::WriteBabm(dir_.File("db1.mdb"),
                                     {{T("A01.000"), kNull, T("伤寒"), T("SH")},
                                      {T("A01.000"), T("x001"), T("伤寒性肺炎"), T("SHXFY")},
                                      {T("B05.900"), T(""), T("麻疹"), T("MZ")}});
    ASSERT_TRUE(db_.OpenAccessFile(path_, true, true)) << text::ToUtf8(db_.LastError());
  }

  TempDir dir_;
  std::string path_;
  CodeDatabase db_;
};

std::vector<std::string> CodesToTheEnd(CodeDatabase& db, RecordsetHandle handle) {
  std::vector<std::string> codes;
  for (; !db.IsEOF(handle); db.MoveNext(handle))
    codes.push_back(TextOf(db.ReadColByName(handle, "bm")));
  return codes;
}

const std::vector<std::string> kAllCodes{"A01.000", "A01.000", "B05.900"};

TEST_F(CodeDb, WalksTheRecordsInOrder) {
  const RecordsetHandle handle = db_.OpenTable("select * from babm");
  ASSERT_NE(handle, 0u);
  EXPECT_EQ(CodesToTheEnd(db_, handle), kAllCodes);
  db_.MoveNext(handle);  // past the end stays past the end
  EXPECT_TRUE(db_.IsEOF(handle));
  db_.MoveFirst(handle);  // and so does MoveFirst there
  EXPECT_TRUE(db_.IsEOF(handle));
  db_.CloseTable(handle);
  EXPECT_TRUE(db_.IsEOF(handle));
}

TEST_F(CodeDb, MoveFirstGoesBackFromAnyRecord) {
  for (int moves = 0; moves < 3; ++moves) {
    SCOPED_TRACE(moves);
    const RecordsetHandle handle = db_.OpenTable("select * from babm");
    for (int i = 0; i < moves; ++i) db_.MoveNext(handle);
    db_.MoveFirst(handle);
    EXPECT_EQ(CodesToTheEnd(db_, handle), kAllCodes);
    db_.CloseTable(handle);
  }
}

// A search for bytes that form no character reaches the driver as a statement
// it can parse: the quote after a stray lead byte is doubled like any other.
TEST_F(CodeDb, SearchesForStrayLeadBytesReachTheDriverWhole) {
  for (const std::string typed : {"\x81'", "\xFE'", "a\x81'b", "\x81\x30\x81'", "\x81"}) {
    const RecordsetHandle handle = db_.OpenTable(lookup::SearchStatement(typed, typed));
    EXPECT_NE(handle, 0u) << text::ToUtf8(db_.LastError());
    if (handle != 0) db_.CloseTable(handle);
  }
}

TEST_F(CodeDb, AnEmptyResultIsAnOpenRecordsetAtItsEnd) {
  const RecordsetHandle handle = db_.OpenTable("select * from babm where jx like '%nothing%'");
  ASSERT_NE(handle, 0u);
  EXPECT_TRUE(db_.IsEOF(handle));
  db_.MoveFirst(handle);
  db_.MoveNext(handle);
  EXPECT_TRUE(db_.IsEOF(handle));
  EXPECT_EQ(TextOf(db_.ReadColByName(handle, "bm")), "");
}

TEST_F(CodeDb, ColumnReadsAreExactAndRepeatable) {
  const RecordsetHandle handle = db_.OpenTable("select * from babm");
  db_.MoveNext(handle);
  EXPECT_EQ(TextOf(db_.ReadColByName(handle, "fm")), "x001");
  EXPECT_EQ(TextOf(db_.ReadColByName(handle, "fm")), "x001");
  EXPECT_EQ(TextOf(db_.ReadColByName(handle, "name1")), "伤寒性肺炎");
  EXPECT_EQ(TextOf(db_.ReadColByName(handle, "bm")),
            "A01.000");  // an earlier column after a later one
  // Column names are matched byte for byte.
  EXPECT_EQ(TextOf(db_.ReadColByName(handle, "FM")), "");
  EXPECT_EQ(TextOf(db_.ReadColByName(handle, "nosuch")), "");
  db_.MoveFirst(handle);
  EXPECT_EQ(TextOf(db_.ReadColByName(handle, "fm")), "");  // NULL reads as empty text
}

TEST_F(CodeDb, FailuresAnswerZeroOrEmpty) {
  EXPECT_EQ(db_.OpenTable(""), 0u);
  EXPECT_EQ(db_.OpenTable("select * from babm where name1 like '%a"), 0u);
  EXPECT_EQ(db_.OpenTable("select * from nosuchtable"), 0u);
  EXPECT_TRUE(db_.IsEOF(0));
  EXPECT_TRUE(db_.IsEOF(12345));
  EXPECT_EQ(TextOf(db_.ReadColByName(0, "bm")), "");
  db_.MoveFirst(0);
  db_.MoveNext(0);
  db_.CloseTable(12345);
  // The connection is still usable after all of that.
  EXPECT_NE(db_.OpenTable("select * from babm"), 0u);
}

TEST_F(CodeDb, KeepsWhatTheDriverSaidAboutTheLatestFailure) {
  EXPECT_EQ(db_.LastError(), "");
  EXPECT_EQ(db_.OpenTable("select * from nosuchtable"), 0u);
  const text::Text rejected = db_.LastError();
  EXPECT_NE(rejected, "");
  EXPECT_EQ(rejected.find('\n'), text::Text::npos);  // one line
  // A success leaves it; the next failure replaces it.
  EXPECT_NE(db_.OpenTable("select * from babm"), 0u);
  EXPECT_EQ(db_.LastError(), rejected);
  EXPECT_FALSE(db_.NewOpenDatabase("ODBC;DBQ=x.mdb;Driver={No Such Driver};", true, true));
  EXPECT_NE(db_.LastError().find("No Such Driver"), text::Text::npos) << db_.LastError();
}

TEST_F(CodeDb, DoubledQuoteInAPatternIsAccepted) {
  const RecordsetHandle handle = db_.OpenTable("select * from babm where name1 like '%a''b%'");
  EXPECT_NE(handle, 0u) << text::ToUtf8(db_.LastError());
  EXPECT_TRUE(db_.IsEOF(handle));
}

TEST_F(CodeDb, CloseTableZeroClosesEveryRecordset) {
  const RecordsetHandle first = db_.OpenTable("select * from babm");
  const RecordsetHandle second = db_.OpenTable("select * from babm where jx like '%SH%'");
  ASSERT_NE(first, 0u);
  ASSERT_NE(second, 0u);
  EXPECT_NE(first, second);
  db_.CloseTable(0);
  EXPECT_TRUE(db_.IsEOF(first));
  EXPECT_TRUE(db_.IsEOF(second));
  EXPECT_EQ(TextOf(db_.ReadColByName(first, "bm")), "");
}

TEST_F(CodeDb, ThirtyRecordsetsAtOnceAndNoMore) {
  std::vector<RecordsetHandle> handles;
  for (int i = 0; i < codedb::kRecordsetSlots; ++i)
    handles.push_back(db_.OpenTable("select * from babm"));
  for (RecordsetHandle handle : handles) EXPECT_NE(handle, 0u);
  EXPECT_EQ(db_.OpenTable("select * from babm"), 0u);
  db_.CloseTable(handles[7]);
  const RecordsetHandle reused = db_.OpenTable("select * from babm");
  EXPECT_NE(reused, 0u);
  // The closed handle does not name the recordset that took its slot.
  EXPECT_NE(reused, handles[7]);
  EXPECT_TRUE(db_.IsEOF(handles[7]));
  EXPECT_FALSE(db_.IsEOF(reused));
}

TEST_F(CodeDb, CloseDatabaseEndsEveryRecordsetAndTheConnection) {
  const RecordsetHandle handle = db_.OpenTable("select * from babm");
  db_.CloseDatabase();
  EXPECT_TRUE(db_.IsEOF(handle));
  EXPECT_EQ(db_.OpenTable("select * from babm"), 0u);
  db_.CloseDatabase();  // twice is harmless
}

TEST_F(CodeDb, FailedReopenKeepsTheOpenConnection) {
  EXPECT_FALSE(db_.OpenAccessFile(dir_.File("missing.mdb"), true, true));
  EXPECT_NE(db_.OpenTable("select * from babm"), 0u);
}

TEST(CodeDbOpen, MissingFileOrDriverFailsAtOnce) {
  TempDir dir;
  CodeDatabase db;
  EXPECT_FALSE(db.OpenAccessFile(dir.File("db1.mdb"), true, true));
  // The driver gives no reason for a missing file; the program still says something.
  EXPECT_NE(db.LastError(), "");
  EXPECT_FALSE(db.NewOpenDatabase("ODBC;DBQ=" + dir.File("db1.mdb") + ";Driver={No Such Driver};",
                                  true, true));
  EXPECT_NE(db.LastError().find("No Such Driver"), text::Text::npos) << db.LastError();
  EXPECT_EQ(db.OpenTable("select * from babm"), 0u);
}

TEST(CodeDbOpen, ConnectsWithTheFullConnectionString) {
  TempDir dir;
  const std::string path =
      zelvaro::test::WriteBabm(dir.File("db1.mdb"), {{T("A"), kNull, T("n"), T("N")}});
  CodeDatabase db;
  // Leading "ODBC;" and a DefaultDir naming a directory that is not there.
  ASSERT_TRUE(db.NewOpenDatabase(
      "ODBC;DBQ=" + path +
          ";DefaultDir=C:\\Tools;Driver={Microsoft Access Driver (*.mdb)};FIL=MS Access;",
      true, true));
  const RecordsetHandle handle = db.OpenTable("select * from babm");
  EXPECT_EQ(TextOf(db.ReadColByName(handle, "name1")), "n");
}

TEST(CodeDbOpen, PathWithChineseDirectory) {
#ifdef _WIN32
  // The Access driver reads the path as ANSI text; the Linux driver behind
  // Wine opens its bytes as they are, which name no file there.
  GTEST_SKIP() << "needs the Access driver itself";
#endif
  TempDir dir;
  const std::string utf8_path = dir.File("编码");
  std::filesystem::create_directories(utf8_path);
  const std::string path =
      zelvaro::test::WriteBabm(utf8_path + "/db1.mdb", {{T("A"), kNull, T("n"), T("N")}});
  CodeDatabase db;
  EXPECT_TRUE(db.OpenAccessFile(G(path), true, true));
}

// A value too large to pass on, here from the real driver, costs nothing in
// a column that is not read; read, it ends the records there like a driver
// error, with a message that says so. The host reads no more of it than a
// piece, whatever its address space.
TEST(CodeDbReading, AValueTooLargeToPassOnEndsTheRecordsOnlyWhenRead) {
  TempDir dir;
  const std::string path = dir.File("large.mdb");
  jet4::Table table{
      "t", {{"id", jet4::ColumnType::LongInteger}, {"c", jet4::ColumnType::OleObject}}, {}};
  // More records than one reply takes, so the large one comes in a later one.
  constexpr int kBefore = 600;
  constexpr int kRecords = kBefore + 2;
  for (int id = 1; id <= kRecords; ++id) {
    const std::size_t size = id == kBefore + 1 ? codedb::wire::protocol::kMaxCellBytes + 1 : 3;
    table.rows.push_back({jet4::Value{std::int64_t{id}}, std::vector<std::uint8_t>(size, 0x5A)});
  }
  jet4::WriteDatabase(path, {table});
  CodeDatabase db;
  ASSERT_TRUE(db.OpenAccessFile(path, true, true)) << db.LastError();

  const auto read_all = [&db](bool read_large_column) {
    const RecordsetHandle handle = db.OpenTable("select * from t");
    EXPECT_NE(handle, 0u) << db.LastError();
    int records = 0;
    for (; !db.IsEOF(handle); db.MoveNext(handle)) {
      EXPECT_EQ(db.ReadColByName(handle, "id"), FieldValue{std::int32_t{++records}});
      if (read_large_column) db.ReadColByName(handle, "c");
    }
    db.CloseTable(handle);
    return records;
  };
  EXPECT_EQ(read_all(false), kRecords);
  EXPECT_EQ(db.LastError(), "");

  testing::internal::CaptureStderr();
  EXPECT_EQ(read_all(true), kBefore + 1) << "the records end at the value that cannot be read";
  const std::string err = testing::internal::GetCapturedStderr();
  const std::string too_large = "a value of column c is larger than the 1 MiB the program reads";
  EXPECT_NE(text::ToUtf8(db.LastError()).find(too_large), std::string::npos) << db.LastError();
  EXPECT_NE(err.find(too_large), std::string::npos) << err;

  // And the connection goes on.
  const RecordsetHandle after =
      db.OpenTable("select * from t where id = " + std::to_string(kRecords));
  EXPECT_EQ(db.ReadColByName(after, "id"), FieldValue{std::int32_t{kRecords}});
}

struct KindCase {
  std::string name;
  jet4::Column column;
  jet4::Value value;
  FieldValue expected;
  FieldValue expected_for_second;
  jet4::Value second = jet4::Null{};
};

void PrintTo(const KindCase& c, std::ostream* os) { *os << c.name; }

class ColumnKinds : public testing::TestWithParam<KindCase> {};

TEST_P(ColumnKinds, FollowTheReportedSqlType) {
  TempDir dir;
  const std::string path = dir.File("kinds.mdb");
  jet4::WriteDatabase(
      path, {jet4::Table{"t", {GetParam().column}, {{GetParam().value}, {GetParam().second}}}});
  CodeDatabase db;
  ASSERT_TRUE(db.OpenAccessFile(path, true, true));
  const RecordsetHandle handle = db.OpenTable("select * from t");
  ASSERT_NE(handle, 0u);
  EXPECT_EQ(db.ReadColByName(handle, "c"), GetParam().expected);
  db.MoveNext(handle);
  EXPECT_EQ(db.ReadColByName(handle, "c"), GetParam().expected_for_second);
}

using jet4::ColumnType;
// Larger than a page, so it is stored over several long-value pages. (The
// mdbtools driver hands over at most 16,383 bytes of a memo.)
const std::string kMemo = [] {
  std::string memo;
  for (int i = 0; memo.size() < 12000; ++i) memo += "病" + std::to_string(i);
  return memo;
}();

INSTANTIATE_TEST_SUITE_P(
    Cases, ColumnKinds,
    testing::Values(
        KindCase{"Text", {"c", ColumnType::Text, 255}, T("伤寒 "), G("伤寒 "), text::Text{}},
        KindCase{"FullText",
                 {"c", ColumnType::Text, 255},
                 T(std::string(255, 'x')),
                 text::Text(255, 'x'),
                 text::Text{}},
        KindCase{"Memo", {"c", ColumnType::Memo}, T(kMemo), G(kMemo), text::Text{}},
        KindCase{"Byte",
                 {"c", ColumnType::Byte},
                 jet4::Value{std::int64_t{200}},
                 std::uint8_t{200},
                 std::uint8_t{0}},
        KindCase{"Integer",
                 {"c", ColumnType::Integer},
                 jet4::Value{std::int64_t{-300}},
                 std::int16_t{-300},
                 std::int16_t{0}},
        KindCase{"LongInteger",
                 {"c", ColumnType::LongInteger},
                 jet4::Value{std::int64_t{70000}},
                 std::int32_t{70000},
                 std::int32_t{0}},
        // The driver reports a Single as FLOAT, which reads as a double.
        KindCase{"Single", {"c", ColumnType::Single}, jet4::Value{2.5}, 2.5, 0.0},
        KindCase{"Double", {"c", ColumnType::Double}, jet4::Value{-1.25}, -1.25, 0.0},
        KindCase{
            "YesNo", {"c", ColumnType::YesNo}, jet4::Value{true}, true, false, jet4::Value{false}},
        // The driver reports Binary as long text.
        KindCase{"Binary",
                 {"c", ColumnType::Binary, 10},
                 jet4::Value{std::vector<std::uint8_t>{'a', 'b'}},
                 text::Text("ab"),
                 text::Text{}},
        KindCase{"OleObject",
                 {"c", ColumnType::OleObject},
                 jet4::Value{std::vector<std::uint8_t>{0, 1, 0xFF}},
                 codedb::Bytes{0, 1, 0xFF},
                 codedb::Bytes{}},
        KindCase{"DateTime",
                 {"c", ColumnType::DateTime},
                 jet4::Value{jet4::DateTime{2021, 3, 4, 5, 6, 7}},
                 codedb::DateTime{2021, 3, 4, 5, 6, 7},
                 codedb::DateTime{}}),
    [](const auto& info) { return info.param.name; });

}  // namespace
