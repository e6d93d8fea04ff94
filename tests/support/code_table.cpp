#include "tests/support/code_table.h"

#include "tests/support/raw_odbc.h"
#include "tools/mdbwrite/code_table.h"

namespace zelvaro::test {

std::vector<jet4::Column> BabmColumns() { return mdbwrite::CodeTableColumns(); }

std::vector<jet4::Column> NumericBmColumns() {
  std::vector<jet4::Column> columns = BabmColumns();
  columns[0] = {"bm", jet4::ColumnType::LongInteger};
  return columns;
}

std::string WriteBabm(const std::string& path, std::vector<jet4::Row> rows,
                      std::vector<jet4::Column> columns, jet4::FileFormat format) {
  jet4::WriteDatabase(path, {jet4::Table{"babm", std::move(columns), std::move(rows)}}, format);
  return path;
}

std::vector<CodeAndName> DriverRows(const std::string& path, const std::string& statement_utf8) {
  std::vector<CodeAndName> rows;
  for (const RawRow& record : RawQuery(path, statement_utf8)) {
    // select * returns bm, fm, name1, jx in that order.
    rows.emplace_back(record.at(0).value_or("") + record.at(1).value_or(""),
                      record.at(2).value_or(""));
  }
  return rows;
}

}  // namespace zelvaro::test
