#pragma once
// Runs one SQL statement against an .mdb file through unixODBC and the
// registered Access driver, without any of the program's own database code:
// only its rule for the text the driver speaks, so that this speaks UTF-8
// whatever the driver is set to.
#include <optional>
#include <string>
#include <vector>

namespace zelvaro::test {

using RawRow = std::vector<std::optional<std::string>>;

// Connects with "DBQ=<mdb_path>;Driver={Microsoft Access Driver (*.mdb)};", runs
// sql and returns every row, each column as the driver's text in UTF-8
// (nullopt for NULL). The path and sql are UTF-8 too. Throws
// std::runtime_error carrying the driver's diagnostics on failure.
std::vector<RawRow> RawQuery(const std::string& mdb_path, const std::string& sql);

}  // namespace zelvaro::test

using zelvaro::test::RawQuery;
using zelvaro::test::RawRow;
