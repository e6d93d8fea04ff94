#include "tools/mdbwrite/csv_rows.h"

#include <string>

#include "tools/mdbwrite/value_parser.h"

namespace mdbwrite {

void AddRows(const std::vector<CsvRecord>& records, const ColumnSources& sources, Input& input) {
  const std::vector<jet4::Column>& columns = input.table.columns;
  const std::size_t fields = records.front().fields.size();
  input.table.rows.reserve(records.size() - 1);
  input.lines.reserve(records.size() - 1);
  for (std::size_t r = 1; r < records.size(); ++r) {
    const CsvRecord& rec = records[r];
    if (rec.fields.size() != fields) {
      throw InputError{rec.line, "wrong number of fields (" + std::to_string(rec.fields.size()) +
                                     ", expected " + std::to_string(fields) + ")"};
    }
    jet4::Row row(columns.size(), std::string());
    std::vector<std::size_t> field_lines(columns.size(), rec.line);
    for (std::size_t c = 0; c < columns.size(); ++c) {
      if (!sources[c]) continue;
      const CsvField& field = rec.fields[*sources[c]];
      std::string fault;
      if (!ParseCell(columns[c], field, &row[c], &fault))
        throw InputError{field.line, "column " + columns[c].name + ": " + fault};
      field_lines[c] = field.line;
    }
    input.table.rows.push_back(std::move(row));
    input.lines.push_back(std::move(field_lines));
  }
}

}  // namespace mdbwrite
