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
// GBK), and of À, which GB18030 writes with four bytes; and of the headers of
// a site's own sheet, 诊断编码 (code), 诊断名称 (name) and 备注 (remark).
const std::string kShanghan = "\xC9\xCB\xBA\xAE";
const std::string kCodeHeader = "\xD5\xEF\xB6\xCF\xB1\xE0\xC2\xEB";
const std::string kNameHeader = "\xD5\xEF\xB6\xCF\xC3\xFB\xB3\xC6";
const std::string kRemarkHeader = "\xB1\xB8\xD7\xA2";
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
  // mdb-reader tells NULL from empty text; mdbtools and its driver read both as NULL.
  EXPECT_EQ(MdbReader(out, "rows", "babm"), GetParam().rows);
  std::vector<Cells> as_mdbtools = GetParam().rows;
  for (Cells& row : as_mdbtools) {
    for (auto& cell : row)
      if (cell && cell->empty()) cell.reset();
  }
  EXPECT_EQ(ExportedInCodeTableOrder(out), as_mdbtools);
  EXPECT_EQ(RawQuery(out, "SELECT bm, fm, name1, jx FROM babm"), as_mdbtools);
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

// jx filled from name1 where the CSV has none; a missing fm is empty text.
INSTANTIATE_TEST_SUITE_P(
    FilledJx, CodeTableCsv,
    ::testing::Values(
        AcceptedCase{"no_jx_column",
                     "bm,fm,name1\nA01.000,,伤寒\nA01.100,x001,甲型副伤寒\nI64.X00,,脑卒中\n",
                     {},
                     {{"A01.000", std::nullopt, "伤寒", "SH"},
                      {"A01.100", "x001", "甲型副伤寒", "JXFSH"},
                      {"I64.X00", std::nullopt, "脑卒中", "NCZ"}}},
        // A jx typed by hand is kept; an empty one (NULL or "") is filled.
        AcceptedCase{"some_jx_typed",
                     "bm,fm,name1,jx\nA01.000,,伤寒,SHH\nA01.100,x001,甲型副伤寒,\n"
                     "N30.900,,膀胱炎,\"\"\n",
                     {},
                     {{"A01.000", std::nullopt, "伤寒", "SHH"},
                      {"A01.100", "x001", "甲型副伤寒", "JXFSH"},
                      {"N30.900", std::nullopt, "膀胱炎", "PGY"}}},
        AcceptedCase{
            "only_bm_and_name1", "name1,bm\n伤寒,A01.000\n", {}, {{"A01.000", "", "伤寒", "SH"}}},
        // A sheet as Excel saves it on a Chinese Windows, under its own
        // headers, with a column of its own and an empty one at the end.
        AcceptedCase{"own_headers",
                     kCodeHeader + "," + kNameHeader + "," + kRemarkHeader + ",\r\nA01.000," +
                         kShanghan + ",x,\r\nJ18.000," + kXiaoye + ",,\r\n",
                     {"--column", "name1=" + std::string("诊断名称"), "--column",
                      "bm=" + std::string("诊断编码")},
                     {{"A01.000", "", "伤寒", "SH"}, {"J18.000", "", "小叶", "XY"}}},
        AcceptedCase{"own_headers_with_jx",
                     "编码,附加,名称,简写\nA01.000,x001,伤寒,SHX\nA02.000,,霍乱,\n",
                     {"--column", "bm=编码", "--column", "fm=附加", "--column", "name1=名称",
                      "--column", "jx=简写"},
                     {{"A01.000", "x001", "伤寒", "SHX"}, {"A02.000", std::nullopt, "霍乱", "HL"}}},
        AcceptedCase{
            "no_fill", "bm,name1\nA01.000,伤寒\n", {"--no-fill-jx"}, {{"A01.000", "", "伤寒", ""}}},
        AcceptedCase{"no_fill_keeps_empty_cells",
                     "bm,fm,name1,jx\nA01.000,,伤寒,\nA02.000,,霍乱,HL\n",
                     {"--no-fill-jx"},
                     {{"A01.000", std::nullopt, "伤寒", std::nullopt},
                      {"A02.000", std::nullopt, "霍乱", "HL"}}},
        AcceptedCase{
            "refill",
            "bm,fm,name1,jx\nA01.000,,伤寒,XX\nA02.000,,霍乱,\n",
            {"--refill-jx"},
            {{"A01.000", std::nullopt, "伤寒", "SH"}, {"A02.000", std::nullopt, "霍乱", "HL"}}}),
    [](const auto& info) { return info.param.name; });

// What the fill could not read is reported at its line and column, as the
// CSV has it (quotes, doubled quotes, a line break inside a name); the row
// keeps the initials of the rest.
TEST(CodeTableCsvFill, ReportsWhatItCannotReadAndCountsTheRows) {
  TempDir dir;
  const std::string csv = dir.File("codes.csv"), out = dir.File("db1.mdb");
  WriteBytes(csv, "bm,name1\nA01.000,\"伤寒＋\"\"霍乱\"\"\"\nA02.000,\"多行\n名称≥\"\nA03.000," +
                      Repeat("伤", 60) + "\nA04.000,霍乱\n");
  const Process p = RunProgram({MDBWRITE_BIN, "--code-table", csv, out});
  ASSERT_EQ(p.status, 0) << p.err;
  const std::string expected[] = {
      "codes.csv:2:12: name1: no initial for ＋ U+FF0B (+ U+002B in NFKC); jx filled as \"SHHL\"\n",
      "codes.csv:4:3: name1: no initial for ≥ U+2265; jx filled as \"DHMC\"\n",
      "codes.csv:5: jx cut to 50 letters: the initials of name1 are 60 long\n",
      "mdbwrite: filled jx from name1 in 4 rows; 2 of them with characters that give no initial "
      "(above)\n"};
  std::size_t at = 0;
  for (const std::string& line : expected) {
    const std::size_t found = p.err.find(line, at);
    ASSERT_NE(found, std::string::npos) << "missing or out of order: " << line << "in:\n" << p.err;
    at = found + line.size();
  }
  EXPECT_EQ(RawQuery(out, "SELECT jx FROM babm"),
            (std::vector<Cells>{{"SHHL"}, {"DHMC"}, {std::string(50, 'S')}, {"HL"}}));
}

// A copy of mdbwrite in dir, without the pinyin initials table the build
// puts beside it, and a CSV there of one row with the given jx column.
std::string LoneMdbwrite(const TempDir& dir, const std::string& jx) {
  const std::string program = dir.File("mdbwrite");
  std::filesystem::copy_file(MDBWRITE_BIN, program);
  WriteBytes(dir.File("codes.csv"), "bm,name1" + std::string(jx.empty() ? "" : ",jx") +
                                        "\nA01.000,伤寒" + (jx.empty() ? "" : "," + jx) + "\n");
  return program;
}

// The pinyin initials table is read from beside the program first, so a
// site can replace it; a damaged one stops the writer before it writes.
TEST(CodeTableCsvFill, ReadsTheTableBesideTheProgramFirst) {
  TempDir dir;
  const std::string program = LoneMdbwrite(dir, ""), table = dir.File("pinyin_initials.txt");
  const std::string csv = dir.File("codes.csv"), out = dir.File("db1.mdb");

  WriteBytes(table, "zelvaro-pinyin-initials 1\nU+4F24 Q\nU+5BD2 W\nend 2 0\n");  // 伤 寒
  Process p = RunProgram({program, "--code-table", csv, out});
  ASSERT_EQ(p.status, 0) << p.err;
  EXPECT_EQ(RawQuery(out, "SELECT jx FROM babm"), (std::vector<Cells>{{"QW"}}));

  std::filesystem::remove(out);
  WriteBytes(table, "zelvaro-pinyin-initials 1\nU+4F24 Q\n");
  p = RunProgram({program, "--code-table", csv, out});
  EXPECT_EQ(p.status, 1);
  EXPECT_NE(
      p.err.find("mdbwrite: cannot fill jx: " + table +
                 ": line 2: the file ends before its end line: it is cut short (a damaged "
                 "pinyin initials table); --no-fill-jx writes the table without filling it\n"),
      std::string::npos)
      << p.err;
  EXPECT_FALSE(std::filesystem::exists(out));
}

TEST(CodeTableCsvFill, WithoutTheTableNamesWhereItLookedAndWritesNothing) {
  const std::string installed = "/usr/share/zelvaro/pinyin_initials.txt";
  if (std::filesystem::exists(installed))
    GTEST_SKIP() << installed << " is installed on this machine";
  TempDir dir;
  const std::string program = LoneMdbwrite(dir, "");
  const std::string csv = dir.File("codes.csv"), out = dir.File("db1.mdb");
  const Process p = RunProgram({program, "--code-table", csv, out});
  EXPECT_EQ(p.status, 1);
  EXPECT_NE(p.err.find("mdbwrite: cannot fill jx: no pinyin initials table: looked for " +
                       dir.File("pinyin_initials.txt") + " and " + installed),
            std::string::npos)
      << p.err;
  EXPECT_FALSE(std::filesystem::exists(out));
}

// Nothing to fill, nothing to read: a CSV with every jx typed needs no table.
TEST(CodeTableCsvFill, EveryJxTypedNeedsNoTable) {
  TempDir dir;
  const std::string program = LoneMdbwrite(dir, "SH");
  const std::string csv = dir.File("codes.csv"), out = dir.File("db1.mdb");
  const Process p = RunProgram({program, "--code-table", csv, out});
  ASSERT_EQ(p.status, 0) << p.err;
  EXPECT_EQ(p.err, "");
  EXPECT_EQ(RawQuery(out, "SELECT jx FROM babm"), (std::vector<Cells>{{"SH"}}));
}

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
        RefusedCase{"missing_name1",
                    "bm,fm,jx\nA01.000,,SH\n",
                    {},
                    "1: column name1 is missing; the code table needs bm and name1 (fm and jx may "
                    "be missing), or --column name1=HEADER names the column that holds it"},
        RefusedCase{"missing_bm",
                    "name1\n伤寒\n",
                    {},
                    "1: column bm is missing; the code table needs bm and name1 (fm and jx may "
                    "be missing), or --column bm=HEADER names the column that holds it"},
        RefusedCase{"extra_column",
                    "bm,fm,name1,jx,note\nA01.000,,伤寒,SH,x\n",
                    {},
                    "1: column note is not one of the code table's (bm, fm, name1, jx); --column "
                    "COLUMN=note says which one it is"},
        RefusedCase{"own_headers_without_column",
                    "诊断编码,诊断名称\nA01.000,伤寒\n",
                    {},
                    "1: column 诊断编码 is not one of the code table's (bm, fm, name1, jx); "
                    "--column COLUMN=诊断编码 says which one it is"},
        RefusedCase{"named_header_absent",
                    "诊断编码,诊断名称\nA01.000,伤寒\n",
                    {"--column", "bm=编码", "--column", "name1=诊断名称"},
                    "1: the header has no column 编码 (--column bm=编码)"},
        RefusedCase{"named_header_twice",
                    "名称,名称,编码\n伤寒,伤寒,A01.000\n",
                    {"--column", "bm=编码", "--column", "name1=名称"},
                    "1: column 名称 appears twice in the header (--column name1=名称)"},
        RefusedCase{"row_short_of_the_header",
                    "编码,名称,备注\nA01.000,伤寒\n",
                    {"--column", "bm=编码", "--column", "name1=名称"},
                    "2: wrong number of fields (2, expected 3)"},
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
