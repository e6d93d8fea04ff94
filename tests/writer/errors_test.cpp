// Tables the writer must refuse: the message names the fault (and for a cell
// the table, row and column), and nothing is left on disk.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <ostream>

#include "tests/support/temp_dir.h"
#include "tests/writer/readers.h"
#include "tests/writer/test_tables.h"

namespace writer_test {
namespace {

using jet4::Column;
using jet4::ColumnType;
using jet4::Null;
using jet4::Table;

// One refusal case: the tables handed to the writer as a whole, the format to write them in, and a
// piece of text the error's what() must contain. The name doubles as the gtest case name, so it
// must be a unique identifier made of letters, digits and underscores.
struct BadCase {
  std::string name;
  std::vector<Table> tables;
  std::string message;  // what() must contain this
  // Cases that leave this out are written in the Access2000 layout; only the access97_ cases set
  // it.
  jet4::FileFormat format = jet4::FileFormat::Access2000;
};

// Lets gtest print a failing parameter as its short name rather than dumping the tables' bytes.
void PrintTo(const BadCase& c, std::ostream* os) { *os << c.name; }

// Row 1 is valid; row 2 holds v in column "col".
Table OneCell(Column column, jet4::Value v) {
  // Whatever name the caller gave is overwritten, which is why every cell message below expects
  // "column col".
  column.name = "col";
  // Read before the column is moved into the table on the next line, because the moved-from column
  // can no longer be consulted.
  const bool yesno = column.type == ColumnType::YesNo;
  Table t{"t",
          {{"id", ColumnType::LongInteger}, std::move(column)},
          {{Int(1), Null{}}, {Int(2), std::move(v)}}};
  // Row 1 normally holds NULL in the tested column, but a Yes/No column refuses NULL (see
  // yesno_null), so it gets true instead and the only fault stays on row 2.
  if (yesno) t.rows[0][1] = true;
  return t;
}

// Builds every refusal case. Messages are matched as substrings, so a case may check only the tail
// of a message whose table and row prefix another case already covers.
std::vector<BadCase> Cases() {
  using T = ColumnType;
  // One row of twenty Text(255) columns, each full of a CJK character. Such text stays two bytes
  // per character (see cjk_stays_two_byte), so the row needs about 20 × 510 = 10200 bytes, far
  // past a 4096-byte page. The error is reported against the first column, c0.
  Table wide{"wide", {}, {{}}};
  for (int i = 0; i < 20; ++i) {
    wide.columns.push_back({"c" + std::to_string(i), T::Text, 255});
    wide.rows[0].push_back(Text(Repeat("病", 255)));
  }
  // 256 Byte columns, one more than the 255 the message allows; no rows are needed for the check.
  Table many{"many", {}, {}};
  for (int i = 0; i < 256; ++i) many.columns.push_back({"c" + std::to_string(i), T::Byte});
  // Two columns but only one value in the row, so the error names the first missing column, b.
  Table short_row{"t", {{"a", T::Text, 5}, {"b", T::Text, 5}}, {{Text("x")}}};
  // Together with dup_upper, table names that differ only in case. The duplicate check ignores
  // case and names the second table, DUP.
  Table ok{"dup", {{"a", T::Text, 5}}, {}};
  Table dup_upper{"DUP", {{"a", T::Text, 5}}, {}};

  return {
      {"text_too_long",
       {OneCell({"", T::Text, 5}, Text("abcdef"))},
       "table t, row 2, column col: value too long (6 > 5 characters)"},
      // Characters outside the BMP count twice (UTF-16 code units).
      {"text_counts_utf16_units",
       {OneCell({"", T::Text, 3}, Text("𠀀𠀀"))},
       "value too long (4 > 3 characters)"},
      {"binary_too_long",
       {OneCell({"", T::Binary, 2}, Bytes({1, 2, 3}))},
       "value too long (3 > 2 bytes)"},
      {"byte_out_of_range",
       {OneCell({"", T::Byte}, Int(256))},
       "column col: number out of range (256"},
      {"integer_out_of_range",
       {OneCell({"", T::Integer}, Int(32768))},
       "number out of range (32768"},
      {"long_out_of_range",
       {OneCell({"", T::LongInteger}, Int(2147483648LL))},
       "number out of range (2147483648"},
      {"single_out_of_range", {OneCell({"", T::Single}, 1e39)}, "out of range for Single"},
      {"double_not_finite", {OneCell({"", T::Double}, std::nan(""))}, "not finite"},
      {"text_given_number",
       {OneCell({"", T::Text, 5}, Int(1))},
       "expected text, got a whole number"},
      {"long_given_text",
       {OneCell({"", T::LongInteger}, Text("1"))},
       "expected a whole number, got text"},
      {"date_given_text",
       {OneCell({"", T::DateTime}, Text("2024-01-01"))},
       "expected a date, got text"},
      {"invalid_utf8", {OneCell({"", T::Memo}, Text("a\xFF"))}, "invalid UTF-8 at byte 1"},
      {"impossible_date",
       {OneCell({"", T::DateTime}, jet4::DateTime{2023, 2, 29})},
       "invalid date (day 29)"},
      {"yesno_null",
       {OneCell({"", T::YesNo}, Null{})},
       "row 2, column col: a Yes/No column cannot hold NULL"},
      {"row_too_large", {wide}, "table wide, row 1, column c0: row too large"},
      {"row_too_short", {short_row}, "row 1, column b: row has 1 values for 2 columns"},
      {"text_size_zero",
       {Table{"t", {{"a", T::Text, 0}}, {}}},
       "column a: size 0 is not within 1..255"},
      {"binary_size_256",
       {Table{"t", {{"a", T::Binary, 256}}, {}}},
       "size 256 is not within 1..255"},
      {"no_columns", {Table{"t", {}, {}}}, "table t: no columns"},
      {"too_many_columns", {many}, "too many columns (256 > 255)"},
      {"duplicate_column_any_case",
       {Table{"t", {{"Name", T::Text, 5}, {"NAME", T::Text, 5}}, {}}},
       "duplicate column name NAME"},
      {"duplicate_table_any_case", {ok, dup_upper}, "duplicate table name DUP"},
      {"reserved_table_name",
       {Table{"msysobjects", {{"a", T::Byte}}, {}}},
       "table name MSysObjects is reserved"},
      {"reserved_system_table_name",
       {Table{"MSysACEs", {{"a", T::Byte}}, {}}},
       "MSysACEs is reserved"},
      {"bad_character_in_name",
       {Table{"t", {{"a.b", T::Byte}}, {}}},
       "holds a character names may not use"},
      {"empty_table_name", {Table{"", {{"a", T::Byte}}, {}}}, "table name is empty"},
      {"name_too_long",
       {Table{std::string(65, 'n'), {{"a", T::Byte}}, {}}},
       "too long (65 > 64 characters)"},
      // Access 97 keeps text in code page 936, and counts a text's size in its bytes.
      {"access97_text_too_long_in_bytes",
       {OneCell({"", T::Text, 5}, Text("伤寒副"))},
       "row 2, column col: value too long (6 > 5 bytes of code page 936)",
       jet4::FileFormat::Access97},
      {"access97_character_not_in_code_page_936",
       {OneCell({"", T::Memo}, Text("x䶮"))},
       "row 2, column col: 䶮 (U+4DAE) is not in code page 936",
       jet4::FileFormat::Access97},
      {"access97_character_beyond_the_bmp",
       {OneCell({"", T::Text, 10}, Text("𠀀"))},
       "𠀀 (U+20000) is not in code page 936",
       jet4::FileFormat::Access97},
      {"access97_column_name_not_in_code_page_936",
       {Table{"t", {{"名䶮", T::Byte}}, {}}},
       "table t: column name \"名䶮\" holds 䶮 (U+4DAE), which code page 936 lacks",
       jet4::FileFormat::Access97},
      {"access97_table_name_not_in_code_page_936",
       {Table{"表䶮", {{"a", T::Byte}}, {}}},
       "table name \"表䶮\" holds 䶮 (U+4DAE)",
       jet4::FileFormat::Access97},
      // A 2 KB page holds a row of at most 2036 bytes.
      {"access97_row_too_large",
       {Table{"t",
              {{"a", T::Text, 255},
               {"b", T::Text, 255},
               {"c", T::Text, 255},
               {"d", T::Text, 255},
               {"e", T::Text, 255},
               {"f", T::Text, 255},
               {"g", T::Text, 255},
               {"h", T::Text, 255}},
              {jet4::Row(8, Text(std::string(255, 'x')))}}},
       "row 1, column a: row too large (2060 > 2036 bytes)",
       jet4::FileFormat::Access97},
      // 250 bytes of data before a trailer of 286: the row's size asks readers
      // for two jump entries where its offsets, all below 256, use none.
      {"access97_offsets_beyond_the_jump_table",
       {[] {
         // The table is built inside a lambda because the case list needs a single expression. c0
         // holds empty text and c1..c249 one character each, and the error names the last column,
         // c249.
         Table t{"t", {}, {{}}};
         for (int i = 0; i < 250; ++i) {
           t.columns.push_back({"c" + std::to_string(i), T::Text, 5});
           t.rows[0].push_back(Text(i == 0 ? "" : "x"));
         }
         return t;
       }()},
       "row 1, column c249: too many variable columns for a row of this size",
       jet4::FileFormat::Access97},
  };
}

// Empty fixture: each instantiated case receives its BadCase through GetParam().
class WriterRefuses : public ::testing::TestWithParam<BadCase> {};

// Each case must throw a WriteError whose text contains the expected piece. The temporary
// directory must also end up empty, so a refusal leaves neither the output file nor any temporary
// file beside it.
TEST_P(WriterRefuses, WithMessageAndNoFile) {
  TempDir dir;
  const std::string out = dir.File("out.mdb");
  try {
    jet4::WriteDatabase(out, GetParam().tables, GetParam().format);
    // Reached only when WriteDatabase returns normally, which turns an accepted bad table into a
    // failure.
    FAIL() << "no error";
  } catch (const jet4::WriteError& e) {
    EXPECT_NE(std::string(e.what()).find(GetParam().message), std::string::npos) << e.what();
  }
  // Runs after the try block whether the write threw or not, so a leftover file is reported even
  // when the message matched.
  EXPECT_TRUE(std::filesystem::is_empty(dir.path())) << "a file was left behind";
}

// Cases() runs once when the suite is registered, and each case is named from BadCase::name.
INSTANTIATE_TEST_SUITE_P(Jet4, WriterRefuses, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return info.param.name; });

// Row and column_index are 0-based in the accessors but the row is 1-based in what(): index 11
// prints as "row 12". detail() is the message without its "table, row, column" prefix.
TEST(WriterErrors, CellErrorCarriesItsParts) {
  TempDir dir;
  Table t{"babm", {{"bm", ColumnType::Text, 20}, {"name1", ColumnType::Text, 4}}, {}};
  // Twelve valid rows are built first, so the faulty cell sits at an index with two decimal digits
  // when printed.
  for (int i = 0; i < 12; ++i) t.rows.push_back({Text("A" + std::to_string(i)), Text("ok")});
  // "too long" has 8 characters against a size of 4, which gives the "(8 > 4 characters)" detail
  // checked below.
  t.rows[11][1] = Text("too long");
  try {
    jet4::WriteDatabase(dir.File("x.mdb"), {t});
    FAIL() << "no error";
  } catch (const jet4::CellError& e) {
    EXPECT_EQ(e.table(), "babm");
    EXPECT_EQ(e.row(), 11u);
    EXPECT_EQ(e.column_index(), 1u);
    EXPECT_EQ(e.column(), "name1");
    EXPECT_EQ(e.detail(), "value too long (8 > 4 characters)");
    EXPECT_STREQ(e.what(), "table babm, row 12, column name1: value too long (8 > 4 characters)");
  }
}

// An existing file at the target path must survive a failed write byte for byte. Afterwards the
// directory holds only that file, so the failed write's temporary file is gone too.
TEST(WriterErrors, FailureKeepsTheExistingFile) {
  TempDir dir;
  const std::string out = dir.File("keep.mdb");
  Table good{"t", {{"a", ColumnType::Text, 5}}, {{Text("first")}}};
  jet4::WriteDatabase(out, {good});
  const std::string before = ReadFileBytes(out);
  Table bad = good;
  // The 12 characters exceed the column's size of 5, so this table fails with a CellError while
  // good alone was written.
  bad.rows.push_back({Text("far too long")});
  EXPECT_THROW(jet4::WriteDatabase(out, {bad}), jet4::CellError);
  EXPECT_TRUE(ReadFileBytes(out) == before);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

// The writer does not create missing parent directories; the error text must contain "cannot
// create".
TEST(WriterErrors, UnwritablePathsLeaveNothing) {
  TempDir dir;
  Table t{"t", {{"a", ColumnType::Text, 5}}, {{Text("x")}}};
  try {
    jet4::WriteDatabase(dir.File("missing/sub/out.mdb"), {t});
    FAIL() << "no error";
  } catch (const jet4::WriteError& e) {
    EXPECT_NE(std::string(e.what()).find("cannot create"), std::string::npos) << e.what();
  }
  // A directory in the way: the rename fails and the temporary file goes.
  std::filesystem::create_directory(dir.File("taken.mdb"));
  EXPECT_THROW(jet4::WriteDatabase(dir.File("taken.mdb"), {t}), jet4::WriteError);
  // The only entry left is the taken.mdb directory itself.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

// Each value sits exactly at a limit that the refusal cases above exceed by one. One non-BMP
// character is 2 UTF-16 units, and so are two CJK characters, both fitting Text(2). Byte spans
// 0..255, Integer -32768..32767 and LongInteger the full signed 32-bit range. Binary(3) takes
// exactly 3 bytes as well as none.
TEST(WriterErrors, AcceptsValuesAtTheLimits) {
  TempDir dir;
  using T = ColumnType;
  Table t{"limits",
          {{"t", T::Text, 2},
           {"b", T::Byte},
           {"i", T::Integer},
           {"l", T::LongInteger},
           {"bin", T::Binary, 3}},
          {{Text("𠀀"), Int(0), Int(32767), Int(2147483647LL), Bytes({1, 2, 3})},
           {Text("病病"), Int(255), Int(-32768), Int(-2147483648LL), Bytes({})}}};
  ASSERT_NO_THROW(jet4::WriteDatabase(dir.File("ok.mdb"), {t}));
  // The reader prints binary as lowercase hex, so the empty Bytes comes back as an empty string
  // rather than NULL.
  EXPECT_EQ(MdbReader(dir.File("ok.mdb"), "rows", "limits"),
            (std::vector<Cells>{{"𠀀", "0", "32767", "2147483647", "010203"},
                                {"病病", "255", "-32768", "-2147483648", ""}}));
}

}  // namespace
}  // namespace writer_test
