// Access 97 (Jet 3) files, read back by mdbtools' programs and the ODBC
// driver, both told that the text is in code page 936 as sites' files are,
// and by mdb-reader for what is not text.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <ostream>

#include "tests/support/raw_odbc.h"
#include "tests/support/temp_dir.h"
#include "tests/writer/readers.h"
#include "tests/writer/test_tables.h"
#include "tools/mdbwrite/babm_generator.h"
#include "tools/mdbwrite/csv_reader.h"

namespace writer_test {
namespace {

using jet4::Column;
using jet4::ColumnType;
using jet4::DateTime;
using jet4::FileFormat;
using jet4::Null;
using jet4::Table;

// The readers this process and its children start read Jet 3 text as code page 936.
class Access97 : public ::testing::Test {
 protected:
  void SetUp() override { setenv("MDB_JET3_CHARSET", "CP936", 1); }
  void TearDown() override { unsetenv("MDB_JET3_CHARSET"); }

  std::string Write(const std::vector<Table>& tables, const std::string& name = "97.mdb") {
    const std::string path = dir_.File(name);
    jet4::WriteDatabase(path, tables, FileFormat::Access97);
    return path;
  }

  TempDir dir_;
};

TEST_F(Access97, TheSampleCodeTableReadsBack) {
  const std::string csv = ZELVARO_SAMPLE_CSV, out = dir_.File("db1.mdb");
  const Process p = RunProgram({MDBWRITE_BIN, "--code-table", "--format", "access97", csv, out});
  ASSERT_EQ(p.status, 0) << p.err;
  EXPECT_EQ(MdbVer(out), "JET3\n");
  EXPECT_EQ(ReadFileBytes(out).size() % 2048, 0u);

  std::vector<Cells> want;
  const auto records = mdbwrite::ParseCsv(ReadFileBytes(csv));
  for (std::size_t r = 1; r < records.size(); ++r) {
    Cells row;
    for (const auto& f : records[r].fields)
      row.push_back(f.text.empty() ? std::nullopt : Cells::value_type(f.text));
    want.push_back(std::move(row));
  }
  ASSERT_GT(want.size(), 600u);
  EXPECT_EQ(MdbExport(out, "babm"), want);
  EXPECT_EQ(RawQuery(out, "SELECT * FROM babm"), want);
  // The driver matches the Chinese text it decoded.
  EXPECT_EQ(RawQuery(out, "SELECT bm, fm FROM babm WHERE name1 LIKE '%伤寒%'").size(), 6u);
}

struct TypeCase {
  std::string name;
  Column column;
  jet4::Value value;
  std::string shown;  // by mdb-export and the ODBC driver
};

void PrintTo(const TypeCase& c, std::ostream* os) { *os << c.name; }

std::vector<TypeCase> TypeCases() {
  using T = ColumnType;
  static const std::string memo_chain = Repeat("伤寒ab", 9000);  // 54,000 bytes, 27 pages
  return {
      {"text_cjk", {"", T::Text, 20}, Text("急性胃肠炎"), "急性胃肠炎"},
      // Ten bytes: five characters of code page 936.
      {"text_full_in_bytes", {"", T::Text, 10}, Text("伤寒副伤寒"), "伤寒副伤寒"},
      {"text_ascii_255", {"", T::Text, 255}, Text(LongAscii(255)), LongAscii(255)},
      {"memo_in_row", {"", T::Memo}, Text("备注 memo"), "备注 memo"},
      {"memo_one_page", {"", T::Memo}, Text(Repeat("病", 900)), Repeat("病", 900)},
      // The ODBC driver returns at most 16383 bytes of a memo: checked as a prefix.
      {"memo_chain", {"", T::Memo}, Text(memo_chain), memo_chain},
      {"byte", {"", T::Byte}, Int(255), "255"},
      {"integer", {"", T::Integer}, Int(-32768), "-32768"},
      {"long", {"", T::LongInteger}, Int(-2147483648LL), "-2147483648"},
      {"single", {"", T::Single}, 3.25, "3.25"},
      {"double", {"", T::Double}, -1.5e300, "-1.5e+300"},
      {"datetime", {"", T::DateTime}, DateTime{2024, 2, 29, 23, 59, 59}, "2024-02-29 23:59:59"},
      {"yesno", {"", T::YesNo}, true, "1"},
  };
}

// One table, a column per case: row 1 the values, row 2 NULL (false for Yes/No).
class Access97Types : public Access97, public ::testing::WithParamInterface<TypeCase> {
 protected:
  static std::size_t Index() {
    const auto cases = TypeCases();
    for (std::size_t i = 0; i < cases.size(); ++i) {
      if (cases[i].name == GetParam().name) return i;
    }
    throw std::logic_error("no case " + GetParam().name);
  }
  std::string WriteAll() {
    Table t{"cases", {}, {{}, {}}};
    for (const TypeCase& c : TypeCases()) {
      Column col = c.column;
      col.name = c.name;
      t.columns.push_back(col);
      t.rows[0].push_back(c.value);
      t.rows[1].push_back(col.type == ColumnType::YesNo ? jet4::Value(false) : jet4::Value(Null{}));
    }
    return Write({t});
  }
};

TEST_P(Access97Types, ReadBackByMdbExportAndOdbc) {
  const std::string file = WriteAll();
  const std::size_t i = Index();
  const bool yesno = GetParam().column.type == ColumnType::YesNo;
  const Cells::value_type null_shown = yesno ? Cells::value_type("0") : std::nullopt;
  const auto exported = MdbExport(file, "cases");
  ASSERT_EQ(exported.size(), 2u);
  EXPECT_EQ(exported[0].at(i), GetParam().shown);
  EXPECT_EQ(exported[1].at(i), null_shown);

  const auto odbc = RawQuery(file, "SELECT * FROM cases");
  ASSERT_EQ(odbc.size(), 2u);
  ASSERT_TRUE(odbc[0].at(i).has_value());
  const std::string& shown = GetParam().shown;
  EXPECT_EQ(*odbc[0][i], shown.substr(0, std::min<std::size_t>(shown.size(), 16383)));
  EXPECT_EQ(odbc[1].at(i), null_shown);
}

INSTANTIATE_TEST_SUITE_P(EveryType, Access97Types, ::testing::ValuesIn(TypeCases()),
                         [](const auto& info) { return info.param.name; });

// Long values and binary, which are not text, through a third reader.
TEST_F(Access97, BinaryAndLongBinaryReadBackByMdbReader) {
  const std::vector<std::uint8_t> ole = Pattern(20000);  // a chain of ten pages
  Table t{"blobs",
          {{"bin", ColumnType::Binary, 255}, {"ole", ColumnType::OleObject}},
          {{Bytes(Pattern(255)), Bytes(ole)}, {Null{}, Bytes(Pattern(700))}}};
  const std::string file = Write({t});
  EXPECT_EQ(MdbReader(file, "rows", "blobs"),
            (std::vector<Cells>{{Hex(Pattern(255)), Hex(ole)}, {std::nullopt, Hex(Pattern(700))}}));
}

// Jet 3 keeps a row's offsets in one byte each, and a jump table reaches past
// 255. Rows of every length around the 256-byte steps, with few and with many
// variable columns, NULLs among them.
TEST_F(Access97, RowsOfEveryLengthKeepTheirOffsets) {
  for (const std::size_t columns : {3u, 12u, 120u}) {
    SCOPED_TRACE(columns);
    Table t{"rows", {}, {}};
    for (std::size_t c = 0; c < columns; ++c)
      t.columns.push_back({"c" + std::to_string(c), ColumnType::Text, 255});
    std::vector<Cells> want;
    for (std::size_t length = 0; length < 1200; length += columns < 100 ? 1 : 7) {
      jet4::Row row;
      Cells shown;
      for (std::size_t c = 0; c < columns; ++c) {
        // The row's length spread over its columns; every seventh cell NULL.
        const std::size_t n = std::min<std::size_t>(255, length / columns + (c < length % columns));
        if ((length + c) % 7 == 0) {
          row.push_back(Null{});
          shown.push_back(std::nullopt);
        } else {
          const std::string v = LongAscii(n);
          row.push_back(Text(v));
          shown.push_back(v.empty() ? std::nullopt : Cells::value_type(v));
        }
      }
      t.rows.push_back(std::move(row));
      want.push_back(std::move(shown));
    }
    const std::string file = Write({t}, "rows" + std::to_string(columns) + ".mdb");
    const auto got = MdbExport(file, "rows");
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t r = 0; r < want.size(); ++r) ASSERT_EQ(got[r], want[r]) << "row " << r;
  }
}

TEST_F(Access97, HundredThousandRowsOverThousandsOfPages) {
  const Table babm = mdbwrite::GenerateBabm(100000);
  const std::string file = Write({babm});
  const auto exported = MdbExport(file, "babm");
  ASSERT_EQ(exported.size(), 100000u);
  for (std::size_t r : {0u, 4242u, 99999u}) {
    Cells want;
    for (const auto& v : babm.rows[r]) {
      const auto& s = std::get<std::string>(v);
      want.push_back(s.empty() ? std::nullopt : Cells::value_type(s));
    }
    EXPECT_EQ(exported[r], want) << "row " << r;
  }
  EXPECT_EQ(RawQuery(file, "SELECT COUNT(*) FROM babm"), (std::vector<RawRow>{{"100000"}}));
}

}  // namespace
}  // namespace writer_test
