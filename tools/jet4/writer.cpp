#include "tools/jet4/writer.h"

#include <algorithm>
#include <memory>

#include "tools/jet4/catalog.h"
#include "tools/jet4/cell_encoder.h"
#include "tools/jet4/db_header.h"
#include "tools/jet4/names.h"
#include "tools/jet4/page_file.h"
#include "tools/jet4/table_writer.h"
#include "tools/jet4/usage_map_writer.h"
#include "tools/platform/platform.h"

namespace jet4 {
namespace {

const Format& FormatOf(FileFormat format) { return format == FileFormat::Access97 ? kJet3 : kJet4; }

PageFile BuildFile(const Format& format, const std::vector<Table>& tables) {
  std::vector<std::u16string> names;
  for (const Table& t : tables) {
    const std::u16string key = FoldName(CheckName(t.name, "table name"));
    StoredName(format, t.name, "table name");  // throws for a name the format cannot keep
    if (std::find(names.begin(), names.end(), key) != names.end()) {
      throw WriteError("duplicate table name " + t.name);
    }
    names.push_back(key);
  }

  std::vector<Table> system_defs = SystemTableDefinitions();
  system_defs.push_back(CatalogDefinition());
  for (const Table& def : system_defs) {
    if (std::find(names.begin(), names.end(), FoldName(CheckName(def.name, "table name"))) !=
        names.end()) {
      throw WriteError("table name " + def.name + " is reserved");
    }
  }

  PageFile file(format);
  file.Allocate();  // the header, filled in last
  UsageMapWriter maps(file);

  TableWriter catalog(file, CatalogDefinition(), true);
  if (catalog.ReserveDefinition() != fmt::kCatalogTableDefPage)
    throw std::logic_error("catalog out of place");

  std::vector<std::unique_ptr<TableWriter>> system;
  std::vector<TableEntry> system_entries{{catalog.name(), catalog.definition_page()}};
  for (Table& def : SystemTableDefinitions()) {
    system.push_back(std::make_unique<TableWriter>(file, std::move(def), true));
    system_entries.push_back({system.back()->name(), system.back()->ReserveDefinition()});
  }

  std::vector<std::unique_ptr<TableWriter>> user;
  std::vector<TableEntry> user_entries;
  for (const Table& t : tables) {
    user.push_back(std::make_unique<TableWriter>(file, Table{t.name, t.columns, {}}, false));
    user_entries.push_back({t.name, user.back()->ReserveDefinition()});
  }
  for (std::size_t i = 0; i < tables.size(); ++i) {
    const auto& rows = tables[i].rows;
    for (std::size_t r = 0; r < rows.size(); ++r) user[i]->AddRow(rows[r], r);
  }
  const std::vector<Row> catalog_rows = CatalogRows(format, system_entries, user_entries);
  for (std::size_t r = 0; r < catalog_rows.size(); ++r) catalog.AddRow(catalog_rows[r], r);

  catalog.Finish(maps);
  for (auto& w : system) w->Finish(maps);
  for (auto& w : user) w->Finish(maps);
  maps.WriteGlobal();

  double created = 0;
  ToOleDate(kFixedTimestamp, &created);
  WriteHeaderPage(format, file.Page(0), created);
  return file;
}

}  // namespace

CellError::CellError(std::string table, std::size_t row, std::size_t column_index,
                     std::string column, std::string detail)
    : WriteError("table " + table + ", row " + std::to_string(row + 1) + ", column " + column +
                 ": " + detail),
      table_(std::move(table)),
      row_(row),
      column_index_(column_index),
      column_(std::move(column)),
      detail_(std::move(detail)) {}

void WriteDatabase(const std::string& path, const std::vector<Table>& tables, FileFormat format) {
  const PageFile file = BuildFile(FormatOf(format), tables);
  if (auto fault = platform::WriteFileAtomically(path, file.Pieces())) throw WriteError(*fault);
}

}  // namespace jet4
