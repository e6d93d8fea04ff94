// Checks the built sample database db1.mdb against data/babm.csv, reading it
// through the Access ODBC driver as the program does.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/data/csv_file.h"
#include "tests/support/file_bytes.h"
#include "tests/support/raw_odbc.h"

namespace zelvaro::test {
namespace {

TEST(SampleDatabase, HoldsTheCsvRowsInOrder) {
  std::vector<CsvRecord> csv = ParseCsv(ReadFileBytes(ZELVARO_SAMPLE_CSV));
  ASSERT_FALSE(csv.empty());
  csv.erase(csv.begin());  // header

  // select * relies on the column order; naming the columns checks their names.
  const char* queries[] = {"select * from babm", "select bm, fm, name1, jx from babm"};
  for (const char* sql : queries) {
    SCOPED_TRACE(sql);
    const std::vector<RawRow> rows = RawQuery(ZELVARO_SAMPLE_DB, sql);
    ASSERT_EQ(rows.size(), csv.size());
    for (size_t i = 0; i < rows.size(); ++i) {
      ASSERT_EQ(rows[i].size(), 4u) << "row " << i + 1;
      for (size_t c = 0; c < 4; ++c) {
        // The driver reads empty text as NULL, so the two count as equal.
        const std::string value = rows[i][c].value_or("");
        EXPECT_EQ(value, csv[i][c]) << "row " << i + 1 << " column " << c + 1;
      }
    }
  }
}

}  // namespace
}  // namespace zelvaro::test
