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

std::vector<jet4::Row> TwoDiseaseRows(int count) {
  std::vector<jet4::Row> rows;
  for (int i = 0; i < count; ++i) {
    // Appended rather than added: GCC 12 warns falsely about "C" + text.
    std::string code = "C";
    code += std::to_string(10000 + i);
    const bool sh = i % 3 == 0;
    std::string name = sh ? "伤寒" : "麻疹";
    name += code;
    rows.push_back({T(code), kNull, T(name), T(sh ? "SH" : "MZ")});
  }
  return rows;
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
