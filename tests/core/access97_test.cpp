// An Access 97 code table as sites have them, its text in code page 936,
// through the program's own database code and the real driver: the driver
// host tells the driver the code page, unless the user already has.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <string>
#include <utility>
#include <vector>

#include "codedb/codedb.h"
#include "codedb/wire/driver_text.h"
#include "lookup/loader.h"
#include "lookup/result_store.h"
#include "tests/support/code_table.h"
#include "tests/support/raw_odbc.h"
#include "tests/support/temp_dir.h"

namespace {

using zelvaro::test::G;
using zelvaro::test::kNull;
using zelvaro::test::T;
using Rows = std::vector<zelvaro::test::CodeAndName>;

constexpr const char* kCharsetVariable = "MDB_JET3_CHARSET";

// Western text as the driver gives it: as it is where the driver speaks UTF-8;
// where MDBICONV makes it speak code page 936, each character that code page
// lacks comes as '?'.
std::string Western(const char* utf8, const char* in_code_page_936) {
  const bool code_page_936 = codedb::wire::DriverEncodingOf(getenv("MDBICONV")) ==
                             codedb::wire::DriverEncoding::kProgramText;
  return code_page_936 ? in_code_page_936 : utf8;
}

class Access97CodeTable : public testing::Test {
 protected:
  void SetUp() override {
    // The tests decide what the driver host inherits.
    unsetenv(kCharsetVariable);
    path_ = zelvaro::test::WriteBabm(dir_.File("db1.mdb"),
                                     {{T("A01.000"), kNull, T("伤寒"), T("SH")},
                                      {T("A01.000"), T("x001"), T("伤寒性肺炎"), T("SHXFY")},
                                      {T("A01.100"), kNull, T("甲型副伤寒"), T("JXFSH")},
                                      {T("B05.900"), kNull, T("麻疹"), T("MZ")}},
                                     zelvaro::test::BabmColumns(), jet4::FileFormat::Access97);
  }
  void TearDown() override { unsetenv(kCharsetVariable); }

  void Open() {
    ASSERT_TRUE(db_.OpenAccessFile(path_, true, true)) << text::ToUtf8(db_.LastError());
  }
  Rows Listed() const {
    Rows rows;
    for (std::size_t i = 0; i < store_.RowCount(); ++i) {
      rows.emplace_back(text::ToUtf8(store_.Cell(i, lookup::kCodeColumn)),
                        text::ToUtf8(store_.Cell(i, lookup::kNameColumn)));
    }
    return rows;
  }
  Rows LoadAll() {
    lookup::LoadAll(db_, *store_.BeginRun());
    return Listed();
  }
  Rows Search(const std::string& utf8) {
    lookup::FixedSearchText text(G(utf8));
    lookup::Search(db_, *store_.BeginRun(), text);
    return Listed();
  }

  TempDir dir_;
  std::string path_;
  codedb::CodeDatabase db_;
  lookup::ResultStore store_;
};

// What makes the file a site's: the driver alone reads its text as Western.
TEST_F(Access97CodeTable, TheDriverAloneReadsItsTextAsWestern) {
  EXPECT_EQ(RawQuery(path_, "SELECT name1 FROM babm WHERE jx = 'SH'"),
            (std::vector<RawRow>{{Western("ÉËº®", "????")}}));
}

TEST_F(Access97CodeTable, ListsAndSearchesItsChineseText) {
  Open();
  EXPECT_EQ(LoadAll(), (Rows{{"A01.000", "伤寒"},
                             {"A01.000x001", "伤寒性肺炎"},
                             {"A01.100", "甲型副伤寒"},
                             {"B05.900", "麻疹"}}));
  EXPECT_EQ(Search("伤寒"),
            (Rows{{"A01.000", "伤寒"}, {"A01.000x001", "伤寒性肺炎"}, {"A01.100", "甲型副伤寒"}}));
  EXPECT_EQ(Search("sh"),
            (Rows{{"A01.000", "伤寒"}, {"A01.000x001", "伤寒性肺炎"}, {"A01.100", "甲型副伤寒"}}));
  EXPECT_EQ(Search("麻"), (Rows{{"B05.900", "麻疹"}}));
}

TEST_F(Access97CodeTable, ACodePageTheUserChoseIsKept) {
  setenv(kCharsetVariable, "CP1252", 1);
  Open();
  EXPECT_EQ(Search("MZ"), (Rows{{"B05.900", Western("ÂéÕî", "?é??")}}));
}

}  // namespace
