#include "tools/jet4/catalog.h"

#include "tools/jet4/property_blocks.h"

namespace jet4 {
namespace {

// Object types in MSysObjects.Type.
constexpr std::int64_t kObjectTable = 1;
constexpr std::int64_t kObjectDatabase = 2;
constexpr std::int64_t kObjectContainer = 3;
// MSysObjects.Flags of system tables: both bits mark them as system objects.
constexpr std::int64_t kFlagsSystemTable = static_cast<std::int32_t>(0x80000002u);
// Containers and other non-table objects take ids above this; a table's id is
// its definition page.
constexpr std::int64_t kContainerIdBase = 0x0F000000;
constexpr std::int64_t kTablesContainerId = kContainerIdBase + 1;
constexpr std::int64_t kDatabasesContainerId = kContainerIdBase + 2;

// Columns of MSysObjects, in the order the engine creates them.
enum CatalogColumn {
  kConnect,
  kDatabase,
  kDateCreate,
  kDateUpdate,
  kFlags,
  kForeignName,
  kId,
  kLv,
  kLvExtra,
  kLvModule,
  kLvProp,
  kName,
  kOwner,
  kParentId,
  kRmtInfoLong,
  kRmtInfoShort,
  kType,
  kCatalogColumnCount
};

// The owner recorded for objects created by the engine.
const std::vector<std::uint8_t> kEngineOwner = {0x02, 0x00};

// The database's own properties. Readers tell a file of Access 2000 from
// other Jet 4 files by its AccessVersion ("09.50" would be Access 2002/2003).
const TextProperty kDatabaseProperties[] = {{u"AccessVersion", u"08.50"}};

Row Entry(std::int64_t id, std::int64_t parent, const std::string& name, std::int64_t type,
          std::int64_t flags) {
  Row r(kCatalogColumnCount, Null{});
  r[kId] = id;
  r[kParentId] = parent;
  r[kName] = name;
  r[kType] = type;
  r[kDateCreate] = kFixedTimestamp;
  r[kDateUpdate] = kFixedTimestamp;
  r[kOwner] = kEngineOwner;
  r[kFlags] = flags;
  return r;
}

}  // namespace

Table CatalogDefinition() {
  using T = ColumnType;
  return Table{"MSysObjects",
               {{"Connect", T::Memo},
                {"Database", T::Memo},
                {"DateCreate", T::DateTime},
                {"DateUpdate", T::DateTime},
                {"Flags", T::LongInteger},
                {"ForeignName", T::Text, 255},
                {"Id", T::LongInteger},
                {"Lv", T::OleObject},
                {"LvExtra", T::OleObject},
                {"LvModule", T::OleObject},
                {"LvProp", T::OleObject},
                {"Name", T::Text, 255},
                {"Owner", T::Binary, 255},
                {"ParentId", T::LongInteger},
                {"RmtInfoLong", T::OleObject},
                {"RmtInfoShort", T::Binary, 255},
                {"Type", T::Integer}},
               {}};
}

std::vector<Table> SystemTableDefinitions() {
  using T = ColumnType;
  return {
      Table{"MSysACEs",
            {{"ACM", T::LongInteger},
             {"FInheritable", T::YesNo},
             {"ObjectId", T::LongInteger},
             {"SID", T::Binary, 255}},
            {}},
      Table{"MSysQueries",
            {{"Attribute", T::Byte},
             {"Expression", T::Memo},
             {"Flag", T::Integer},
             {"LvExtra", T::OleObject},
             {"Name1", T::Text, 255},
             {"Name2", T::Text, 255},
             {"ObjectId", T::LongInteger},
             {"Order", T::Binary, 255}},
            {}},
      Table{"MSysRelationships",
            {{"ccolumn", T::LongInteger},
             {"grbit", T::LongInteger},
             {"icolumn", T::LongInteger},
             {"szColumn", T::Text, 255},
             {"szObject", T::Text, 255},
             {"szReferencedColumn", T::Text, 255},
             {"szReferencedObject", T::Text, 255},
             {"szRelationship", T::Text, 255}},
            {}},
      Table{"MSysAccessObjects", {{"Data", T::OleObject}, {"ID", T::LongInteger}}, {}},
  };
}

std::vector<Row> CatalogRows(const Format& format, const std::vector<TableEntry>& system_tables,
                             const std::vector<TableEntry>& user_tables) {
  std::vector<Row> rows;
  // The engine's containers, then those the Access application keeps its objects in.
  rows.push_back(Entry(kTablesContainerId, kContainerIdBase, "Tables", kObjectContainer, 0));
  rows.push_back(Entry(kDatabasesContainerId, kContainerIdBase, "Databases", kObjectContainer, 0));
  rows.push_back(
      Entry(kContainerIdBase + 3, kContainerIdBase, "Relationships", kObjectContainer, 0));
  std::int64_t next_id = kContainerIdBase + 4;
  for (const char* name : {"Forms", "Reports", "Scripts", "Modules", "DataAccessPages", "SysRel"}) {
    rows.push_back(Entry(next_id++, kContainerIdBase, name, kObjectContainer, 0));
  }
  // The database documents: its properties, its summary (title, author, ...) and
  // the properties its users add; Access 2000 keeps all three.
  rows.push_back(Entry(next_id++, kDatabasesContainerId, "MSysDb", kObjectDatabase, 0));
  // Property blocks hold UCS-2 text, so only a Jet 4 file gets them.
  if (format.unicode_text) rows.back()[kLvProp] = EncodeProperties(kDatabaseProperties);
  rows.push_back(Entry(next_id++, kDatabasesContainerId, "SummaryInfo", kObjectDatabase, 0));
  rows.push_back(Entry(next_id++, kDatabasesContainerId, "UserDefined", kObjectDatabase, 0));
  for (const TableEntry& t : system_tables) {
    rows.push_back(
        Entry(t.definition_page, kTablesContainerId, t.name, kObjectTable, kFlagsSystemTable));
  }
  for (const TableEntry& t : user_tables) {
    rows.push_back(Entry(t.definition_page, kTablesContainerId, t.name, kObjectTable, 0));
  }
  return rows;
}

}  // namespace jet4
