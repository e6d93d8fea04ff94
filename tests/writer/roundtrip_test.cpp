// Files written by the library, read back by three independent readers: the
// mdbtools programs, the mdbtools ODBC driver, and mdb-reader.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <memory>
#include <ostream>

#include "tests/support/raw_odbc.h"
#include "tests/support/temp_dir.h"
#include "tests/writer/readers.h"
#include "tests/writer/test_tables.h"
#include "tools/mdbwrite/babm_generator.h"

namespace writer_test {
namespace {

using jet4::Column;
using jet4::ColumnType;
using jet4::DateTime;
using jet4::Null;
using jet4::Table;

// What a reader should show for a value; kNotShown where that reader cannot
// show the type (noted per case).
const char* const kNotShown = nullptr;

struct TypeCase {
  std::string name;
  Column column;
  jet4::Value value;
  std::string mdb_reader;  // mdb-reader shows every type
  const char* mdb_export;
  const char* odbc;
};

const std::string kMemo100k = LongAscii(100 * 1000);
const std::vector<std::uint8_t> kOle = Pattern(10000);
std::vector<std::uint8_t> AllBytes() {
  std::vector<std::uint8_t> b;
  for (int i = 1; i < 256; ++i) b.push_back(static_cast<std::uint8_t>(i));
  return b;
}

void PrintTo(const TypeCase& c, std::ostream* os) { *os << c.name; }

std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

std::vector<TypeCase> Cases() {
  using T = ColumnType;
  static const std::string ascii255 = LongAscii(255);
  static const std::string cjk255 = Repeat("病", 255);
  static const std::string memo1800 = LongAscii(1800);  // stored as 3600 bytes: one long-value page
  // mdb-export writes hex in capitals.
  static const std::string all_bytes_hex = Hex(AllBytes()), all_bytes_hex_uc = Upper(all_bytes_hex);
  static const std::string ole_hex = Hex(kOle), ole_hex_uc = Upper(ole_hex);
  return {
      {"text_quotes_commas_newline",
       {"", T::Text, 50},
       Text("he said \"hi\", ok\nnext"),
       "he said \"hi\", ok\nnext",
       "he said \"hi\", ok\nnext",
       "he said \"hi\", ok\nnext"},
      {"text_cjk", {"", T::Text, 20}, Text("急性胃肠炎"), "急性胃肠炎", "急性胃肠炎", "急性胃肠炎"},
      {"text_latin1",
       {"", T::Text, 20},
       Text("café Ünïcødé"),
       "café Ünïcødé",
       "café Ünïcødé",
       "café Ünïcødé"},
      {"text_mixed_runs",
       {"", T::Text, 40},
       Text("ICD A01 急性 code ABC 病 x"),
       "ICD A01 急性 code ABC 病 x",
       "ICD A01 急性 code ABC 病 x",
       "ICD A01 急性 code ABC 病 x"},
      {"text_255_ascii",
       {"", T::Text, 255},
       Text(ascii255),
       ascii255,
       ascii255.c_str(),
       ascii255.c_str()},
      {"text_255_cjk", {"", T::Text, 255}, Text(cjk255), cjk255, cjk255.c_str(), cjk255.c_str()},
      // mdbtools shows characters outside the BMP as "??".
      {"text_non_bmp_in_ascii", {"", T::Text, 4}, Text("a𠀁z"), "a𠀁z", "a??z", "a??z"},
      {"text_non_bmp_only", {"", T::Text, 2}, Text("𠀀"), "𠀀", "??", "??"},
      {"memo_in_row",
       {"", T::Memo},
       Text("short memo 备注"),
       "short memo 备注",
       "short memo 备注",
       "short memo 备注"},
      {"memo_one_page",
       {"", T::Memo},
       Text(memo1800),
       memo1800,
       memo1800.c_str(),
       memo1800.c_str()},
      // The ODBC driver returns at most 16383 bytes of a memo: checked as a prefix.
      {"memo_100k_chain",
       {"", T::Memo},
       Text(kMemo100k),
       kMemo100k,
       kMemo100k.c_str(),
       kMemo100k.c_str()},
      {"byte", {"", T::Byte}, Int(255), "255", "255", "255"},
      {"integer", {"", T::Integer}, Int(-32768), "-32768", "-32768", "-32768"},
      {"long",
       {"", T::LongInteger},
       Int(-2147483648LL),
       "-2147483648",
       "-2147483648",
       "-2147483648"},
      {"single", {"", T::Single}, 3.25, "3.25", "3.25", "3.25"},
      {"double", {"", T::Double}, 0.1, "0.1", "0.1", "0.1"},
      {"double_large", {"", T::Double}, -1.5e300, "-1.5e+300", "-1.5e+300", "-1.5e+300"},
      {"datetime",
       {"", T::DateTime},
       DateTime{2001, 2, 3, 4, 5, 6},
       "2001-02-03 04:05:06",
       "2001-02-03 04:05:06",
       "2001-02-03 04:05:06"},
      {"datetime_leap_day",
       {"", T::DateTime},
       DateTime{2024, 2, 29, 23, 59, 59},
       "2024-02-29 23:59:59",
       "2024-02-29 23:59:59",
       "2024-02-29 23:59:59"},
      // mdbtools shows years before 1900 wrongly.
      {"datetime_year_100",
       {"", T::DateTime},
       DateTime{100, 1, 1, 0, 0, 0},
       "0100-01-01 00:00:00",
       kNotShown,
       kNotShown},
      {"yesno_true", {"", T::YesNo}, true, "true", "1", "1"},
      {"yesno_false", {"", T::YesNo}, false, "false", "0", "0"},
      // ODBC hands Binary over as raw text.
      {"binary", {"", T::Binary, 10}, Bytes({'A', 'B', 'C'}), "414243", "414243", "ABC"},
      {"binary_255",
       {"", T::Binary, 255},
       Bytes(AllBytes()),
       all_bytes_hex,
       all_bytes_hex_uc.c_str(),
       kNotShown},
      // The ODBC driver does not read OLE columns.
      {"ole", {"", T::OleObject}, Bytes(kOle), ole_hex, ole_hex_uc.c_str(), kNotShown},
  };
}

// One file: table "cases" with a column per case; row 1 holds the values, row 2
// NULL everywhere (false for Yes/No, which cannot be NULL).
class TypeRoundTrip : public ::testing::TestWithParam<TypeCase> {
 public:
  static void SetUpTestSuite() {
    dir_ = new TempDir;
    file_ = dir_->File("types.mdb");
    Table t{"cases", {}, {{}, {}}};
    for (const TypeCase& c : Cases()) {
      Column col = c.column;
      col.name = c.name;
      t.columns.push_back(col);
      t.rows[0].push_back(c.value);
      t.rows[1].push_back(col.type == ColumnType::YesNo ? jet4::Value(false) : jet4::Value(Null{}));
    }
    jet4::WriteDatabase(file_, {t});
    exported_ = MdbExport(file_, "cases");
    read_ = MdbReader(file_, "rows", "cases");
    odbc_ = RawQuery(file_, "SELECT * FROM cases");
  }
  static void TearDownTestSuite() {
    delete dir_;
    dir_ = nullptr;
  }

 protected:
  static std::size_t Index(const std::string& name) {
    const auto cases = Cases();
    return static_cast<std::size_t>(
        std::find_if(cases.begin(), cases.end(),
                     [&](const TypeCase& c) { return c.name == name; }) -
        cases.begin());
  }
  static void ExpectTwoRows(const std::vector<Cells>& rows) {
    ASSERT_EQ(rows.size(), 2u);
    ASSERT_EQ(rows[0].size(), Cases().size());
    ASSERT_EQ(rows[1].size(), Cases().size());
  }

  static TempDir* dir_;
  static std::string file_;
  static std::vector<Cells> exported_, read_, odbc_;
};
TempDir* TypeRoundTrip::dir_ = nullptr;
std::string TypeRoundTrip::file_;
std::vector<Cells> TypeRoundTrip::exported_, TypeRoundTrip::read_, TypeRoundTrip::odbc_;

TEST_P(TypeRoundTrip, MdbReaderReadsValueAndNull) {
  ExpectTwoRows(read_);
  const std::size_t i = Index(GetParam().name);
  EXPECT_EQ(read_[0][i], GetParam().mdb_reader);
  const bool yesno = GetParam().column.type == ColumnType::YesNo;
  EXPECT_EQ(read_[1][i], yesno ? std::optional<std::string>("false") : std::nullopt);
}

TEST_P(TypeRoundTrip, MdbExportReadsValueAndNull) {
  ExpectTwoRows(exported_);
  const std::size_t i = Index(GetParam().name);
  if (GetParam().mdb_export != kNotShown) {
    EXPECT_EQ(exported_[0][i], GetParam().mdb_export);
  }
  const bool yesno = GetParam().column.type == ColumnType::YesNo;
  EXPECT_EQ(exported_[1][i], yesno ? std::optional<std::string>("0") : std::nullopt);
}

TEST_P(TypeRoundTrip, OdbcReadsValueAndNull) {
  ExpectTwoRows(odbc_);
  const std::size_t i = Index(GetParam().name);
  if (const char* want = GetParam().odbc; want != kNotShown) {
    ASSERT_TRUE(odbc_[0][i].has_value());
    const std::string w = want;
    if (w.size() > 16383) {
      EXPECT_EQ(odbc_[0][i]->size(), 16383u);
      EXPECT_EQ(*odbc_[0][i], w.substr(0, odbc_[0][i]->size()));
    } else {
      EXPECT_EQ(*odbc_[0][i], w);
    }
  }
  const bool yesno = GetParam().column.type == ColumnType::YesNo;
  EXPECT_EQ(odbc_[1][i], yesno ? std::optional<std::string>("0") : std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(EveryType, TypeRoundTrip, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return info.param.name; });

TEST(RoundTrip, SchemaShowsEveryTypeAndSize) {
  TempDir dir;
  const std::string file = dir.File("schema.mdb");
  using T = ColumnType;
  Table t{"schema_probe",
          {{"t", T::Text, 20},
           {"m", T::Memo},
           {"b", T::Byte},
           {"i", T::Integer},
           {"l", T::LongInteger},
           {"s", T::Single},
           {"d", T::Double},
           {"dt", T::DateTime},
           {"yn", T::YesNo},
           {"bin", T::Binary, 16},
           {"ole", T::OleObject}},
          {}};
  jet4::WriteDatabase(file, {t});
  const std::vector<Cells> want = {
      {"t", "text", "40"},     {"m", "memo", "0"},      {"b", "byte", "1"},
      {"i", "integer", "2"},   {"l", "long", "4"},      {"s", "float", "4"},
      {"d", "double", "8"},    {"dt", "datetime", "8"}, {"yn", "boolean", "0"},
      {"bin", "binary", "16"}, {"ole", "ole", "0"}};
  EXPECT_EQ(MdbReader(file, "columns", "schema_probe"), want);

  const std::string schema = MdbSchema(file);
  for (const char* line :
       {"[t]\t\t\tText (20)", "[m]\t\t\tMemo/Hyperlink", "[b]\t\t\tByte", "[i]\t\t\tInteger",
        "[l]\t\t\tLong Integer", "[s]\t\t\tSingle", "[d]\t\t\tDouble", "[dt]\t\t\tDateTime",
        "[yn]\t\t\tBoolean", "[bin]\t\t\tBinary", "[ole]\t\t\tOLE"}) {
    EXPECT_NE(schema.find(line), std::string::npos) << line << "\n" << schema;
  }
}

TEST(RoundTrip, TableWithoutRows) {
  TempDir dir;
  const std::string file = dir.File("empty.mdb");
  jet4::WriteDatabase(
      file, {Table{"nothing", {{"a", ColumnType::Text, 10}, {"n", ColumnType::LongInteger}}, {}}});
  EXPECT_EQ(MdbTables(file), std::vector<std::string>{"nothing"});
  EXPECT_EQ(MdbReader(file, "count", "nothing"), (std::vector<Cells>{{"0", "0"}}));
  EXPECT_TRUE(MdbExport(file, "nothing").empty());
}

TEST(RoundTrip, TableWithoutRowsOverOdbc) {
  TempDir dir;
  const std::string file = dir.File("empty.mdb");
  jet4::WriteDatabase(
      file, {Table{"nothing", {{"a", ColumnType::Text, 10}, {"n", ColumnType::LongInteger}}, {}}});
  EXPECT_TRUE(RawQuery(file, "SELECT * FROM nothing").empty());
  EXPECT_EQ(RawQuery(file, "SELECT COUNT(*) FROM nothing"), (std::vector<RawRow>{{"0"}}));
}

TEST(RoundTrip, TwoTablesInOneFile) {
  TempDir dir;
  const std::string file = dir.File("two.mdb");
  Table codes{"codes", {{"code", ColumnType::Text, 10}, {"n", ColumnType::Integer}}, {}};
  Table names{"names", {{"name", ColumnType::Text, 30}}, {}};
  for (int i = 0; i < 300; ++i) codes.rows.push_back({Text("C" + std::to_string(i)), Int(i)});
  names.rows.push_back({Text("甲")});
  names.rows.push_back({Text("乙")});
  jet4::WriteDatabase(file, {codes, names});

  auto tables = MdbTables(file);
  std::sort(tables.begin(), tables.end());
  EXPECT_EQ(tables, (std::vector<std::string>{"codes", "names"}));
  EXPECT_EQ(MdbReader(file, "tables"), (std::vector<Cells>{{"codes", "names"}}));
  EXPECT_EQ(MdbReader(file, "rows", "names"), (std::vector<Cells>{{"甲"}, {"乙"}}));
  const auto code_rows = MdbExport(file, "codes");
  ASSERT_EQ(code_rows.size(), 300u);
  EXPECT_EQ(code_rows[299], (Cells{"C299", "299"}));
  EXPECT_EQ(RawQuery(file, "SELECT COUNT(*) FROM codes"), (std::vector<RawRow>{{"300"}}));
  EXPECT_EQ(RawQuery(file, "SELECT name FROM names"), (std::vector<RawRow>{{"甲"}, {"乙"}}));
}

TEST(RoundTrip, HundredThousandRows) {
  TempDir dir;
  const std::string file = dir.File("big.mdb");
  const Table babm = mdbwrite::GenerateBabm(100000);
  jet4::WriteDatabase(file, {babm});
  auto cells = [&](std::size_t r) {
    Cells c;
    for (const auto& v : babm.rows[r]) c.push_back(std::get<std::string>(v));
    return c;
  };

  EXPECT_EQ(MdbReader(file, "count", "babm"), (std::vector<Cells>{{"100000", "100000"}}));
  const auto read = MdbReader(file, "rows", "babm");
  ASSERT_EQ(read.size(), 100000u);
  const auto exported = MdbExport(file, "babm");
  ASSERT_EQ(exported.size(), 100000u);
  for (std::size_t r : {0u, 1u, 4242u, 55555u, 99999u}) {
    EXPECT_EQ(read[r], cells(r)) << "row " << r;
    Cells from_export = exported[r];
    // mdb-export cannot tell an empty fm from NULL.
    if (!from_export[1]) from_export[1] = "";
    EXPECT_EQ(from_export, cells(r)) << "row " << r;
  }
  EXPECT_EQ(RawQuery(file, "SELECT COUNT(*) FROM babm"), (std::vector<RawRow>{{"100000"}}));
  const auto hit = RawQuery(file, "SELECT bm, name1, jx FROM babm WHERE bm = 'A42.424'");
  ASSERT_EQ(hit.size(), 1u);
  EXPECT_EQ(hit[0], (RawRow{"A42.424", std::get<std::string>(babm.rows[42424][2]),
                            std::get<std::string>(babm.rows[42424][3])}));
}

TEST(RoundTrip, SameInputGivesSameBytes) {
  TempDir dir;
  auto tables = [] {
    Table t{"t",
            {{"a", ColumnType::Text, 50},
             {"m", ColumnType::Memo},
             {"o", ColumnType::OleObject},
             {"d", ColumnType::DateTime},
             {"y", ColumnType::YesNo}},
            {}};
    for (int i = 0; i < 500; ++i) {
      t.rows.push_back({Text("行" + std::to_string(i)),
                        Text(LongAscii(static_cast<std::size_t>(i) * 37)),
                        Bytes(Pattern(static_cast<std::size_t>(i) * 3)),
                        DateTime{2020, 1, 1 + i % 28, 0, 0, 0}, i % 2 == 0});
    }
    return std::vector<Table>{t, mdbwrite::GenerateBabm(3000)};
  };
  jet4::WriteDatabase(dir.File("a.mdb"), tables());
  jet4::WriteDatabase(dir.File("b.mdb"), tables());
  const std::string a = ReadFileBytes(dir.File("a.mdb"));
  EXPECT_GT(a.size(), 100000u);
  EXPECT_TRUE(a == ReadFileBytes(dir.File("b.mdb")));

  // And a one-character change shows in the bytes.
  auto changed = tables();
  changed[1].rows[2999][2] = Text("变");
  jet4::WriteDatabase(dir.File("c.mdb"), changed);
  EXPECT_FALSE(a == ReadFileBytes(dir.File("c.mdb")));
}

TEST(RoundTrip, ManySmallRowsSpreadOverPages) {
  // A one-byte column gives rows small enough that the row count per page, not
  // the space, limits a page.
  TempDir dir;
  const std::string file = dir.File("small_rows.mdb");
  Table t{"bytes", {{"b", ColumnType::Byte}}, {}};
  for (int i = 0; i < 2000; ++i) t.rows.push_back({Int(i % 256)});
  jet4::WriteDatabase(file, {t});
  const auto read = MdbReader(file, "rows", "bytes");
  ASSERT_EQ(read.size(), 2000u);
  for (std::size_t i = 0; i < read.size(); ++i)
    ASSERT_EQ(read[i], Cells{std::to_string(i % 256)}) << i;
  EXPECT_EQ(MdbExport(file, "bytes").size(), 2000u);
}

TEST(RoundTrip, WideTableDefinitionSpansPages) {
  // 200 columns with 60-character names do not fit one definition page.
  TempDir dir;
  const std::string file = dir.File("wide.mdb");
  Table t{"wide", {}, {{}}};
  for (int c = 0; c < 200; ++c) {
    std::string name = "column_" + std::to_string(c) + "_";
    name += std::string(60 - name.size(), 'x');
    t.columns.push_back({name, c % 2 ? ColumnType::LongInteger : ColumnType::Text, 8});
    t.rows[0].push_back(c % 2 ? Int(c) : Text("v" + std::to_string(c)));
  }
  jet4::WriteDatabase(file, {t});
  const auto columns = MdbReader(file, "columns", "wide");
  ASSERT_EQ(columns.size(), 200u);
  EXPECT_EQ(columns[199][0], t.columns[199].name);
  const auto rows = MdbReader(file, "rows", "wide");
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0][198], "v198");
  EXPECT_EQ(rows[0][199], "199");
  const auto exported = MdbExport(file, "wide");
  ASSERT_EQ(exported.size(), 1u);
  EXPECT_EQ(exported[0][199], "199");
}

TEST(Catalog, HoldsTheStandardObjects) {
  TempDir dir;
  const std::string file = dir.File("catalog.mdb");
  jet4::WriteDatabase(file, {Table{"users_table", {{"a", ColumnType::Text, 5}}, {}}});

  const auto columns = MdbReader(file, "columns", "MSysObjects");
  std::vector<std::string> names;
  for (const auto& c : columns) names.push_back(*c[0]);
  EXPECT_EQ(names, (std::vector<std::string>{"Connect", "Database", "DateCreate", "DateUpdate",
                                             "Flags", "ForeignName", "Id", "Lv", "LvExtra",
                                             "LvModule", "LvProp", "Name", "Owner", "ParentId",
                                             "RmtInfoLong", "RmtInfoShort", "Type"}));

  // Name -> (Type, Flags, ParentId) from MSysObjects.
  std::map<std::string, std::vector<std::string>> objects;
  std::map<std::string, std::string> ids;
  for (const auto& r : MdbReader(file, "rows", "MSysObjects")) {
    objects[*r[11]] = {*r[16], *r[4], *r[13]};
    ids[*r[11]] = *r[6];
  }
  const std::string tables_id = ids.at("Tables");
  EXPECT_EQ(tables_id, std::to_string(0x0F000001));
  for (const char* container : {"Tables", "Databases", "Relationships"}) {
    EXPECT_EQ(objects[container], (std::vector<std::string>{"3", "0", std::to_string(0x0F000000)}))
        << container;
  }
  EXPECT_EQ(objects["MSysDb"], (std::vector<std::string>{"2", "0", ids.at("Databases")}));
  for (const char* sys :
       {"MSysObjects", "MSysACEs", "MSysQueries", "MSysRelationships", "MSysAccessObjects"}) {
    EXPECT_EQ(objects[sys], (std::vector<std::string>{"1", "-2147483646", tables_id})) << sys;
  }
  EXPECT_EQ(ids.at("MSysObjects"), "2");
  EXPECT_EQ(objects["users_table"], (std::vector<std::string>{"1", "0", tables_id}));

  EXPECT_EQ(MdbTables(file), std::vector<std::string>{"users_table"});
  auto with_system = MdbTables(file, true);
  std::sort(with_system.begin(), with_system.end());
  EXPECT_EQ(with_system,
            (std::vector<std::string>{"MSysACEs", "MSysAccessObjects", "MSysObjects", "MSysQueries",
                                      "MSysRelationships", "users_table"}));
  // The system tables are real, readable (empty) tables.
  for (const char* sys : {"MSysACEs", "MSysQueries", "MSysRelationships", "MSysAccessObjects"}) {
    EXPECT_EQ(MdbReader(file, "count", sys), (std::vector<Cells>{{"0", "0"}})) << sys;
  }
}

TEST(Catalog, HeaderReadsAsUnencryptedWithoutPassword) {
  TempDir dir;
  const std::string file = dir.File("header.mdb");
  jet4::WriteDatabase(file, {Table{"t", {{"a", ColumnType::Text, 5}}, {}}});
  // No password, the fixed creation date, the General sort order.
  EXPECT_EQ(MdbReader(file, "header"),
            (std::vector<Cells>{{std::nullopt, "2000-01-01 00:00:00", "1033", "0"}}));
}

}  // namespace
}  // namespace writer_test
