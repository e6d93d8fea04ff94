#pragma once
// The system catalog: MSysObjects and the other system tables a new database
// holds, and the catalog rows describing every object.
#include <cstdint>
#include <string>
#include <vector>

#include "tools/jet4/jet4_format.h"
#include "tools/jet4/writer.h"

namespace jet4 {

// All objects are stamped with this moment, so output depends on input alone.
inline constexpr DateTime kFixedTimestamp{2000, 1, 1, 0, 0, 0};

// MSysObjects itself; its definition is always on page 2.
Table CatalogDefinition();
// The other (empty) system tables, in the order they are created.
std::vector<Table> SystemTableDefinitions();

struct TableEntry {
  std::string name;
  std::uint32_t definition_page;
};

// Catalog rows: the containers, the database documents, the system tables and the
// user tables, in that order.
std::vector<Row> CatalogRows(const Format& format, const std::vector<TableEntry>& system_tables,
                             const std::vector<TableEntry>& user_tables);

}  // namespace jet4
