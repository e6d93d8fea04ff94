// A site's code table as a CSV in the encodings sites save it in, through
// mdbwrite --code-table, read back by mdbtools and the ODBC driver; and the
// CSVs it must refuse, with the line and column of the fault and no file.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <ostream>

#include "tests/support/raw_odbc.h"
#include "tests/support/temp_dir.h"
#include "tests/writer/readers.h"
#include "tests/writer/test_tables.h"
#include "tools/mdbwrite/csv_reader.h"

namespace writer_test {
namespace {

// The GB18030 bytes of 伤寒, 霍乱, 甲型 and 小叶 (two-byte characters, as in
// GBK), and of À, which GB18030 writes with four bytes.
const std::string kShanghan = "\xC9\xCB\xBA\xAE";
const std::string kHuoluan = "\xBB\xF4\xC2\xD2";
const std::string kJiaxing = "\xBC\xD7\xD0\xCD";
const std::string kXiaoye = "\xD0\xA1\xD2\xB6";
const std::string kAGrave = "\x81\x30\x86\x38";

struct AcceptedCase {
  std::string name;
  std::string csv;
  std::vector<std::string> options;
  std::vector<Cells> rows;  // bm, fm, name1, jx as UTF-8
};

void PrintTo(const AcceptedCase& c, std::ostream* os) { *os << c.name; }

const std::vector<Cells> kTwoRows = {{"A01.000", std::nullopt, "伤寒", "SH"},
                                     {"A01.100", "x001", "甲型副伤寒", "JXFSH"}};

// mdb-export's rows with the columns in the code table's order, whatever the file's.
std::vector<Cells> ExportedInCodeTableOrder(const std::string& file) {
  const Process p = RunProgram({MDB_EXPORT, file, "babm"});
  const auto records = mdbwrite::ParseCsv(p.out);
  std::vector<std::size_t> at;
  for (const char* name : {"bm", "fm", "name1", "jx"}) {
    const auto& header = records.at(0).fields;
    at.push_back(static_cast<std::size_t>(
        std::find_if(header.begin(), header.end(),
                     [&](const mdbwrite::CsvField& f) { return f.text == name; }) -
        header.begin()));
  }
  std::vector<Cells> rows;
  for (std::size_t r = 1; r < records.size(); ++r) {
    Cells row;
    for (std::size_t i : at) {
      const auto& f = records[r].fields.at(i);
      row.push_back(f.text.empty() && !f.quoted ? std::nullopt : Cells::value_type(f.text));
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

class CodeTableCsv : public ::testing::TestWithParam<AcceptedCase> {};

TEST_P(CodeTableCsv, ReadsBackThroughMdbtoolsAndOdbc) {
  TempDir dir;
  const std::string csv = dir.File("codes.csv"), out = dir.File("db1.mdb");
  WriteBytes(csv, GetParam().csv);
  std::vector<std::string> args = {MDBWRITE_BIN, "--code-table"};
  args.insert(args.end(), GetParam().options.begin(), GetParam().options.end());
  args.insert(args.end(), {csv, out});
  const Process p = RunProgram(args);
  ASSERT_EQ(p.status, 0) << p.err;
  EXPECT_EQ(MdbReader(out, "columns", "babm").size(), 4u);
  EXPECT_EQ(ExportedInCodeTableOrder(out), GetParam().rows);
  EXPECT_EQ(RawQuery(out, "SELECT bm, fm, name1, jx FROM babm"), GetParam().rows);
}

INSTANTIATE_TEST_SUITE_P(
    Encodings, CodeTableCsv,
    ::testing::Values(
        AcceptedCase{"utf8_lf",
                     "bm,fm,name1,jx\nA01.000,,伤寒,SH\nA01.100,x001,甲型副伤寒,JXFSH\n",
                     {},
                     kTwoRows},
        AcceptedCase{"utf8_bom_crlf",
                     "\xEF\xBB\xBF"
                     "bm,fm,name1,jx\r\nA01.000,,伤寒,SH\r\nA01.100,x001,甲型副伤寒,JXFSH\r\n",
                     {},
                     kTwoRows},
        // As Excel saves "CSV" on a Chinese Windows: code page 936, CRLF, quotes
        // only where a field needs them.
        AcceptedCase{"gbk_as_excel_writes_it",
                     "bm,fm,name1,jx\r\nA00.900,,\"" + kHuoluan + ", \"\"O1\"\"\",HL\r\nA01.000,," +
                         kShanghan + ",SH\r\nA01.100,x001," + kJiaxing + "\xB8\xB1" + kShanghan +
                         ",JXFSH\r\n",
                     {},
                     {{"A00.900", std::nullopt, "霍乱, \"O1\"", "HL"},
                      {"A01.000", std::nullopt, "伤寒", "SH"},
                      {"A01.100", "x001", "甲型副伤寒", "JXFSH"}}},
        AcceptedCase{"gb18030_four_byte_character",
                     "bm,fm,name1,jx\nA01.000,," + kShanghan + kAGrave + ",SH\n",
                     {},
                     {{"A01.000", std::nullopt, "伤寒À", "SH"}}},
        // The GBK bytes of 小叶 are valid UTF-8 as well (СҶ): valid UTF-8 is
        // read as UTF-8 unless the option says otherwise.
        AcceptedCase{"gbk_that_is_also_utf8",
                     "bm,fm,name1,jx\r\nJ18.000,," + kXiaoye + ",XY\r\n",
                     {},
                     {{"J18.000", std::nullopt, "СҶ", "XY"}}},
        AcceptedCase{"gbk_that_is_also_utf8_forced",
                     "bm,fm,name1,jx\r\nJ18.000,," + kXiaoye + ",XY\r\n",
                     {"--encoding", "gb18030"},
                     {{"J18.000", std::nullopt, "小叶", "XY"}}},
        AcceptedCase{"columns_in_another_order",
                     "jx,name1,fm,bm\nSH,伤寒,,A01.000\nJXFSH,甲型副伤寒,x001,A01.100\n",
                     {"--encoding", "utf-8"},
                     kTwoRows}),
    [](const auto& info) { return info.param.name; });

// mdbtools shows characters beyond the BMP as "??"; mdb-reader shows them.
TEST(CodeTableCsvBytes, Gb18030BeyondTheBmpKeepsItsCharacter) {
  TempDir dir;
  const std::string csv = dir.File("codes.csv"), out = dir.File("db1.mdb");
  WriteBytes(csv, "bm,fm,name1,jx\r\nA01.000,,\x95\x32\x82\x36" + kShanghan + ",SH\r\n");
  const Process p = RunProgram({MDBWRITE_BIN, "--code-table", csv, out});
  ASSERT_EQ(p.status, 0) << p.err;
  EXPECT_EQ(MdbReader(out, "rows", "babm"),
            (std::vector<Cells>{{"A01.000", std::nullopt, "𠀀伤寒", "SH"}}));
}

struct RefusedCase {
  std::string name;
  std::string csv;
  std::vector<std::string> options;
  std::string message;  // stderr holds codes.csv:LINE[:COLUMN]: and this
};

void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }

class CodeTableCsvRefused : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(CodeTableCsvRefused, NamesTheFaultAndWritesNothing) {
  TempDir dir;
  const std::string csv = dir.File("codes.csv");
  WriteBytes(csv, GetParam().csv);
  std::vector<std::string> args = {MDBWRITE_BIN, "--code-table"};
  args.insert(args.end(), GetParam().options.begin(), GetParam().options.end());
  args.insert(args.end(), {csv, dir.File("db1.mdb")});
  const Process p = RunProgram(args);
  EXPECT_EQ(p.status, 1) << p.err;
  EXPECT_NE(p.err.find("codes.csv:" + GetParam().message + "\n"), std::string::npos) << p.err;
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1)
      << "output left behind";
}

// Columns count characters, as an editor shows them: 伤 is the tenth of its line.
INSTANTIATE_TEST_SUITE_P(
    Faults, CodeTableCsvRefused,
    ::testing::Values(
        RefusedCase{"gbk_read_as_utf8",
                    "bm,fm,name1,jx\r\nA01.000,," + kShanghan + ",SH\r\n",
                    {"--encoding", "utf-8"},
                    "2:10: invalid UTF-8 (byte 0xC9)"},
        RefusedCase{"utf8_with_bom_and_a_gbk_character",
                    "\xEF\xBB\xBF"
                    "bm,fm,name1,jx\nA01.000,,伤寒,SH\nA01.100,," +
                        kJiaxing + ",JX\n",
                    {},
                    "3:10: invalid UTF-8 (byte 0xBC)"},
        RefusedCase{"gb18030_lead_byte_without_trail",
                    "bm,fm,name1,jx\r\nA01.000,," + kShanghan + "\x81 ,SH\r\n",
                    {"--encoding", "gb18030"},
                    "2:12: invalid GB18030 (byte 0x81)"},
        // A GBK file is no longer UTF-8 from its first Chinese character on.
        RefusedCase{"gbk_cut_at_the_end",
                    "bm,fm,name1,jx\r\nA01.000,,SH," + kShanghan + "\xC9",
                    {},
                    "2:15: invalid GB18030 (byte 0xC9); not UTF-8 either (byte 0xC9 at line 2, "
                    "column 13)"},
        RefusedCase{"byte_neither_encoding_has",
                    "bm,fm,name1,jx\r\nA01.000,,SH\xFF," + kShanghan + "\r\n",
                    {},
                    "2:12: neither UTF-8 nor GB18030 (byte 0xFF)"},
        // A stray Latin-1 é in UTF-8 text: the column is the UTF-8 reading's.
        RefusedCase{"utf8_with_a_latin1_byte",
                    "bm,fm,name1,jx\nA01.000,,伤寒\xE9,SH\n",
                    {},
                    "2:12: neither UTF-8 nor GB18030 (byte 0xE9)"},
        RefusedCase{"missing_column",
                    "bm,fm,name1\nA01.000,,伤寒\n",
                    {},
                    "1: column jx is missing; the code table has bm, fm, name1, jx"},
        RefusedCase{"extra_column",
                    "bm,fm,name1,jx,note\nA01.000,,伤寒,SH,x\n",
                    {},
                    "1: column note is not one of the code table's (bm, fm, name1, jx)"},
        RefusedCase{"column_in_capitals",
                    "BM,fm,name1,jx\nA01.000,,伤寒,SH\n",
                    {},
                    "1: column BM is not one of the code table's (bm, fm, name1, jx); write it bm"},
        RefusedCase{"name_longer_than_the_code_table_takes",
                    "bm,fm,name1,jx\nA01.000,," + Repeat("伤", 101) + ",SH\n",
                    {},
                    "2: column name1: value too long (101 > 100 characters)"}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace writer_test
