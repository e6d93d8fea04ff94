// The mdbwrite program: bad input gives a located message, a non-zero status
// and no output file; good input reads back.
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <set>

#include "tests/support/temp_dir.h"
#include "tests/writer/readers.h"

namespace writer_test {
namespace {

// One refusal case: the CSV bytes written as babm.csv, the options placed between "--table babm"
// and the file names, the exit status expected and a fragment of stderr.
struct CliBadCase {
  std::string name;
  std::string csv;
  std::vector<std::string> options;
  // The cases expect 1 for faults in the CSV's content and 2 for faults in the options themselves.
  int status;
  std::string message;  // stderr must contain this
};

// gtest uses this to show a failing parameter by its case name instead of dumping its bytes.
void PrintTo(const CliBadCase& c, std::ostream* os) { *os << c.name; }

// s is exactly the given pattern: 'A' an uppercase letter, '9' a digit, others themselves.
bool Shaped(const std::string& s, const std::string& pattern) {
  // The lengths must match first, so a pattern never matches a prefix: "A01.000" fits "A99.999"
  // but "A01.00" does not.
  if (s.size() != pattern.size()) return false;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const char p = pattern[i], c = s[i];
    // Each pattern character picks one test: 'A' accepts only 'A' to 'Z', '9' only '0' to '9', and
    // any other character must equal itself, so the '.' in "A99.999" matches only a dot.
    if (p == 'A' ? !(c >= 'A' && c <= 'Z') : p == '9' ? !(c >= '0' && c <= '9') : c != p)
      return false;
  }
  return true;
}

// Parameterised by CliBadCase; the suite below names each instance after its case.
class MdbwriteRefuses : public ::testing::TestWithParam<CliBadCase> {};

TEST_P(MdbwriteRefuses, WithLocatedMessageAndNoOutput) {
  TempDir dir;
  const std::string csv = dir.File("babm.csv");
  WriteBytes(csv, GetParam().csv);
  // "--table babm" is always present, so each case only adds the options that provoke its own
  // fault.
  std::vector<std::string> args = {MDBWRITE_BIN, "--table", "babm"};
  args.insert(args.end(), GetParam().options.begin(), GetParam().options.end());
  args.push_back(csv);
  // The output goes into the same temporary directory as the CSV, so the directory count below
  // sees any file the run leaves there.
  args.push_back(dir.File("out.mdb"));
  const Process p = RunProgram(args);
  EXPECT_EQ(p.status, GetParam().status) << p.err;
  // This is a substring match because the message starts with the temporary path; each case gives
  // only the part from babm.csv on.
  EXPECT_NE(p.err.find(GetParam().message), std::string::npos) << p.err;
  // Exactly one entry must remain, the CSV: a refused run leaves neither out.mdb nor any partial
  // file.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1)
      << "output left behind";
}

// Each message names the file as given, so it starts with the temporary path; the
// checks match from the file name on.
INSTANTIATE_TEST_SUITE_P(
    Cli, MdbwriteRefuses,
    ::testing::Values(
        CliBadCase{"unbalanced_quotes",
                   "a,b\n1,2\n3,\"open\n4,5\n",
                   {},
                   1,
                   "babm.csv:3: unbalanced quotes"},
        CliBadCase{
            "quote_inside_unquoted_field", "a\nx\"y\n", {}, 1, "babm.csv:2: unbalanced quotes"},
        CliBadCase{
            "text_after_closing_quote", "a\n\"x\"y\n", {}, 1, "babm.csv:2: unbalanced quotes"},
        CliBadCase{"too_few_fields",
                   "a,b\n1,2\n3\n",
                   {},
                   1,
                   "babm.csv:3: wrong number of fields (1, expected 2)"},
        CliBadCase{"too_many_fields",
                   "a,b\n1,2,3\n",
                   {},
                   1,
                   "babm.csv:2: wrong number of fields (3, expected 2)"},
        CliBadCase{"invalid_bytes",
                   "a\nok\nbad\xFF\n",
                   {},
                   1,
                   "babm.csv:3:4: neither UTF-8 nor GB18030 (byte 0xFF)"},
        // The second record spans lines 2-3, so the long value is on line 4.
        CliBadCase{"value_too_long",
                   "bm,name1\n\"A01\nx\",ok\nA02,abcdefgh\n",
                   {"--type", "name1=text(5)"},
                   1,
                   "babm.csv:4: column name1: value too long (8 > 5 characters)"},
        CliBadCase{"cjk_too_long",
                   "name1\n急性胃肠炎\n",
                   {"--type", "name1=text(4)"},
                   1,
                   "babm.csv:2: column name1: value too long (5 > 4 characters)"},
        CliBadCase{"not_a_number",
                   "n\n12\nabc\n",
                   {"--type", "n=integer"},
                   1,
                   "babm.csv:3: column n: not a whole number: \"abc\""},
        CliBadCase{"number_out_of_range",
                   "n\n300\n",
                   {"--type", "n=byte"},
                   1,
                   "babm.csv:2: column n: number out of range (300 is not within 0..255)"},
        CliBadCase{"not_a_real",
                   "x\n1.5x\n",
                   {"--type", "x=double"},
                   1,
                   "babm.csv:2: column x: not a number"},
        CliBadCase{"not_a_date",
                   "d\n2024/01/02\n",
                   {"--type", "d=datetime"},
                   1,
                   "babm.csv:2: column d: not a date"},
        CliBadCase{"impossible_date",
                   "d\n2023-02-29\n",
                   {"--type", "d=datetime"},
                   1,
                   "babm.csv:2: column d: invalid date (day 29)"},
        CliBadCase{"not_yes_no",
                   "y\nmaybe\n",
                   {"--type", "y=yesno"},
                   1,
                   "babm.csv:2: column y: not a truth value"},
        CliBadCase{"yes_no_null",
                   "y,z\ntrue,1\n,2\n",
                   {"--type", "y=yesno"},
                   1,
                   "babm.csv:3: column y: a Yes/No column cannot hold NULL"},
        CliBadCase{"not_hex",
                   "b\nabc\n",
                   {"--type", "b=binary(4)"},
                   1,
                   "babm.csv:2: column b: not hexadecimal"},
        CliBadCase{
            "unknown_type_column", "a\n1\n", {"--type", "zz=long"}, 2, "unknown --type column zz"},
        CliBadCase{
            "unknown_type", "a\n1\n", {"--type", "a=float"}, 2, "unknown type float for column a"},
        CliBadCase{
            "bad_text_size", "a\n1\n", {"--type", "a=text(256)"}, 2, "unknown type text(256)"},
        CliBadCase{"empty_file", "", {}, 1, "babm.csv:1: no header row"},
        CliBadCase{"duplicate_header", "a,a\n1,2\n", {}, 1, "babm.csv:1: column a appears twice"}),
    [](const auto& info) { return info.param.name; });

TEST(Mdbwrite, RefusesAnExistingOutputUnlessOverwrite) {
  TempDir dir;
  const std::string csv = dir.File("in.csv"), out = dir.File("out.mdb");
  WriteBytes(csv, "a\nnew\n");
  // The output already exists with known contents, so the refusal can be shown to leave it
  // untouched.
  WriteBytes(out, "old contents");
  Process p = RunProgram({MDBWRITE_BIN, "--table", "t", csv, out});
  // Any non-zero status is accepted here; only the message and the untouched file are checked.
  EXPECT_NE(p.status, 0);
  EXPECT_NE(p.err.find("already exists"), std::string::npos) << p.err;
  EXPECT_EQ(ReadFileBytes(out), "old contents");

  // The same run with --overwrite replaces the old file, which then reads back as the single row
  // "new".
  p = RunProgram({MDBWRITE_BIN, "--overwrite", "--table", "t", csv, out});
  EXPECT_EQ(p.status, 0) << p.err;
  EXPECT_EQ(MdbReader(out, "rows", "t"), (std::vector<Cells>{{"new"}}));
}

TEST(Mdbwrite, RefusesAnUnwritableOutput) {
  TempDir dir;
  const std::string csv = dir.File("in.csv");
  WriteBytes(csv, "a\n1\n");
  const Process p =
      RunProgram({MDBWRITE_BIN, "--table", "t", csv, dir.File("no/such/dir/out.mdb")});
  // A failed creation gives status 1, and the directory still holds only the CSV.
  EXPECT_EQ(p.status, 1);
  EXPECT_NE(p.err.find("cannot create"), std::string::npos) << p.err;
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

TEST(Mdbwrite, CsvRoundTripOfEveryType) {
  TempDir dir;
  const std::string csv = dir.File("all.csv"), out = dir.File("all.mdb");
  // CRLF line ends, a BOM, quoted commas, doubled quotes and a line break in a field;
  // the third row: empty unquoted fields are NULL, "" is empty text / no bytes.
  WriteBytes(csv,
             "\xEF\xBB\xBF"
             "code,name,note,b,i,l,s,d,dt,yn,bin,ole\r\n"
             "A01.000,\"急性, \"\"胃\"\" 炎\",\"line one\r\nline "
             "two\",7,-2,70000,0.5,2.25,2024-02-29 13:14:15,true,"
             "0aff,DEADbeef\r\n"
             "A01.001,𠀀病,,0,,,,,2024-01-02,0,,\r\n"
             "A01.002,\"\",\"\",,,,,,,false,\"\",\"\"\r\n");
  // Every column but name gets a type; name keeps the default, and code is limited to text(10).
  const Process p = RunProgram({MDBWRITE_BIN,    "--table", "codes",    "--type",
                                "note=memo",     "--type",  "b=byte",   "--type",
                                "i=integer",     "--type",  "l=long",   "--type",
                                "s=single",      "--type",  "d=double", "--type",
                                "dt=datetime",   "--type",  "yn=yesno", "--type",
                                "bin=binary(8)", "--type",  "ole=ole",  "--type",
                                "code=text(10)", csv,       out});
  ASSERT_EQ(p.status, 0) << p.err;
  // mdb-reader shows Yes/No as true or false, binary as lowercase hex (DEADbeef comes back as
  // deadbeef), and a date without a time with 00:00:00; an empty unquoted field is nullopt, while
  // "" is empty text or zero bytes.
  EXPECT_EQ(MdbReader(out, "rows", "codes"),
            (std::vector<Cells>{
                {"A01.000", "急性, \"胃\" 炎", "line one\r\nline two", "7", "-2", "70000", "0.5",
                 "2.25", "2024-02-29 13:14:15", "true", "0aff", "deadbeef"},
                {"A01.001", "𠀀病", std::nullopt, "0", std::nullopt, std::nullopt, std::nullopt,
                 std::nullopt, "2024-01-02 00:00:00", "false", std::nullopt, std::nullopt},
                {"A01.002", "", "", std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                 std::nullopt, std::nullopt, "false", "", ""}}));
  // The listing's size is twice the character count given to --type: text(10) shows 20 and the
  // default text(255) shows 510.
  const Cells code_column = {"code", "text", "20"};
  EXPECT_EQ(MdbReader(out, "columns", "codes").front(), code_column);
  // The default type is text(255).
  EXPECT_EQ(MdbReader(out, "columns", "codes")[1], (Cells{"name", "text", "510"}));
}

TEST(Mdbwrite, GenerateBabmIsDeterministicAndShaped) {
  TempDir dir;
  const std::string a = dir.File("a.mdb"), b = dir.File("b.mdb");
  // Two runs with the same count must produce byte-identical files.
  ASSERT_EQ(RunProgram({MDBWRITE_BIN, "--generate-babm", "3000", a}).status, 0);
  ASSERT_EQ(RunProgram({MDBWRITE_BIN, "--generate-babm", "3000", b}).status, 0);
  EXPECT_TRUE(ReadFileBytes(a) == ReadFileBytes(b));

  // The count reader gives two figures for the table, and both must be 3000.
  EXPECT_EQ(MdbReader(a, "count", "babm"), (std::vector<Cells>{{"3000", "3000"}}));
  // The sizes are again twice the character counts: bm 20, fm 10, name1 100 and jx 50 characters.
  EXPECT_EQ(MdbReader(a, "columns", "babm"), (std::vector<Cells>{{"bm", "text", "40"},
                                                                 {"fm", "text", "20"},
                                                                 {"name1", "text", "200"},
                                                                 {"jx", "text", "100"}}));
  const auto rows = MdbReader(a, "rows", "babm");
  ASSERT_EQ(rows.size(), 3000u);
  std::set<std::string> codes;
  std::size_t with_suffix = 0;
  for (const Cells& r : rows) {
    // No cell may be NULL; a row without a suffix holds empty text in fm, which the test tells
    // apart by empty().
    ASSERT_TRUE(r[0] && r[1] && r[2] && r[3]);
    EXPECT_TRUE(Shaped(*r[0], "A99.999")) << *r[0];
    codes.insert(*r[0]);
    if (!r[1]->empty()) {
      ++with_suffix;
      EXPECT_TRUE(Shaped(*r[1], "x999")) << *r[1];
    }
    // Each name character is three UTF-8 bytes (CJK) and has one initial.
    EXPECT_EQ(r[2]->size() % 3, 0u);
    // For example, a four-character name is 12 bytes and goes with four initials.
    EXPECT_EQ(r[2]->size() / 3, r[3]->size()) << *r[2] << " " << *r[3];
    // So names run from 4 to 12 characters, and every initial must be an uppercase letter.
    EXPECT_GE(r[3]->size(), 4u);
    EXPECT_LE(r[3]->size(), 12u);
    EXPECT_TRUE(Shaped(*r[3], std::string(r[3]->size(), 'A'))) << *r[3];
  }
  // All 3000 codes are distinct, and the sequence starts at A00.000.
  EXPECT_EQ(codes.size(), 3000u);
  EXPECT_EQ(*rows[0][0], "A00.000");
  // Between 200 and 400 of the 3000 rows carry a suffix, that is between about 6.7 and 13.3
  // percent of them.
  EXPECT_GT(with_suffix, 200u);
  EXPECT_LT(with_suffix, 400u);

  // A different count gives the same leading rows.
  const std::string c = dir.File("c.mdb");
  // The tenth row of a 10-row run must equal the tenth row of the 3000-row run, so the rows do not
  // depend on the count.
  ASSERT_EQ(RunProgram({MDBWRITE_BIN, "--generate-babm", "10", c}).status, 0);
  const auto first = MdbReader(c, "rows", "babm");
  ASSERT_EQ(first.size(), 10u);
  EXPECT_EQ(first[9], rows[9]);
}

TEST(Mdbwrite, UsageErrorsAndHelp) {
  TempDir dir;
  const std::string out = dir.File("out.mdb");
  // Each case holds the arguments after the program name and a stderr fragment; every case expects
  // status 2.
  const struct {
    std::vector<std::string> args;
    std::string message;  // stderr must contain this
  } cases[] = {
      {{"--generate-babm", "-5", out}, "--generate-babm wants a row count from 0 to 2600000"},
      {{"--generate-babm", "2600001", out}, "got 2600001"},
      {{"in.csv", out}, "--table NAME or --code-table is required"},
      {{"--table", "t", "--bogus", "in.csv", out}, "unknown option --bogus"},
      {{"--table", "t", "-x", "in.csv", out}, "unknown option -x"},
      {{"--table", "t", "--type", "noequals", "in.csv", out}, "--type wants COLUMN=TYPE"},
      {{"in.csv", out, "--table"}, "--table needs a value"},
      {{"--generate-babm", "5", "--table", "t", out}, "takes neither --table, --type nor"},
      {{"--generate-babm", "5", "--code-table", out}, "takes neither --table, --type nor"},
      {{"--code-table", "--table", "t", "in.csv", out}, "--code-table takes neither --table"},
      {{"--code-table", "--type", "bm=long", "in.csv", out}, "--code-table takes neither"},
      {{"--code-table", "--encoding", "latin1", "in.csv", out},
       "--encoding wants utf-8 or gb18030, got latin1"},
      {{"--code-table", "--format", "access95", "in.csv", out},
       "--format wants access2000 or access97, got access95"},
      {{"--table", "t", "--column", "bm=a", "in.csv", out},
       "--column, --no-fill-jx and --refill-jx go with --code-table"},
      {{"--table", "t", "--no-fill-jx", "in.csv", out},
       "--column, --no-fill-jx and --refill-jx go with --code-table"},
      {{"--code-table", "--column", "code=a", "in.csv", out},
       "--column wants COLUMN=HEADER with COLUMN one of bm, fm, name1, jx, got code=a"},
      {{"--code-table", "--column", "bm=", "in.csv", out}, "--column wants COLUMN=HEADER"},
      {{"--code-table", "--column", "bm=a", "--column", "bm=b", "in.csv", out},
       "--column names bm twice"},
      {{"--code-table", "--column", "bm=a", "--column", "fm=b", "in.csv", out},
       "with --column, name bm and name1 too: --column name1=HEADER is missing"},
      {{"--code-table", "--no-fill-jx", "--refill-jx", "in.csv", out},
       "--no-fill-jx and --refill-jx exclude each other"},
  };
  // The program path is put in front of each case's arguments, so a case lists only its options
  // and files.
  for (const auto& c : cases) {
    std::vector<std::string> args = {MDBWRITE_BIN};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const Process p = RunProgram(args);
    EXPECT_EQ(p.status, 2) << c.message;
    EXPECT_NE(p.err.find(c.message), std::string::npos) << p.err;
  }
  // Every case names out, and none of them may create it.
  EXPECT_FALSE(std::filesystem::exists(out));
  // --help succeeds with status 0 and writes its text to stdout, where the NULL and empty-field
  // rules and the code-table options must appear.
  const Process help = RunProgram({MDBWRITE_BIN, "--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("An empty unquoted field (a,,b) is NULL."), std::string::npos);
  EXPECT_NE(help.out.find("An empty quoted field (a,\"\",b) is the empty value"),
            std::string::npos);
  for (const char* option : {"--column COLUMN=HEADER", "--no-fill-jx", "--refill-jx"})
    EXPECT_NE(help.out.find(option), std::string::npos) << option;
}

TEST(Mdbwrite, OptionsMayFollowTheFileNames) {
  TempDir dir;
  const std::string csv = dir.File("in.csv"), out = dir.File("out.mdb");
  WriteBytes(csv, "n\n7\n");
  // Options come between and after the file names; the two remaining arguments are still taken as
  // input then output, in that order.
  const Process p = RunProgram({MDBWRITE_BIN, csv, "--type", "n=byte", out, "--table", "t"});
  ASSERT_EQ(p.status, 0) << p.err;
  // The column listing shows a byte column with size 1.
  EXPECT_EQ(MdbReader(out, "columns", "t"), (std::vector<Cells>{{"n", "byte", "1"}}));
  EXPECT_EQ(MdbReader(out, "rows", "t"), (std::vector<Cells>{{"7"}}));
}

// The 32-bit mdbwrite, the one the Windows zip holds, builds the file in an
// address space a large input can fill: it says so and writes nothing. The
// 32-bit build's tests run under qemu-i386, which gives a program only the
// address space QEMU_RESERVED_VA names.
TEST(Mdbwrite, OutOfAddressSpaceSaysSoAndWritesNothing) {
  // The pointer size tells the 32-bit build apart; a 64-bit build skips the test.
  if (sizeof(void*) != 4) GTEST_SKIP() << "a 64-bit program's address space does not fill";
  TempDir dir;
  const std::string csv = dir.File("in.csv"), out = dir.File("out.mdb");
  // One row whose memo is 32 MiB, that is 32 << 20 = 33,554,432 bytes, against the 64 MiB of
  // address space set below.
  WriteBytes(csv, "id,m\n1," + std::string(std::size_t{32} << 20, 'x') + "\n");
  // Set only around this run and unset right after it, so programs that later tests start do not
  // inherit the limit.
  setenv("QEMU_RESERVED_VA", "0x4000000", 1);  // 64 MiB
  const Process p = RunProgram({MDBWRITE_BIN, "--table", "t", "--type", "m=memo", csv, out});
  unsetenv("QEMU_RESERVED_VA");
  EXPECT_EQ(p.status, 1) << p.err;
  // The failure must be reported as status 1 with this message, and no output file may be left.
  EXPECT_NE(p.err.find("mdbwrite: not enough memory"), std::string::npos) << p.err;
  EXPECT_FALSE(std::filesystem::exists(out));
}

}  // namespace
}  // namespace writer_test
