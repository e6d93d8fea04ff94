#pragma once
// Runs one SQL statement against an .mdb file through unixODBC and the
// registered Access driver, without any of the program's own database code.
#include <optional>
#include <string>
#include <vector>

namespace zelvaro::test {

using RawRow = std::vector<std::optional<std::string>>;

// Connects with "DBQ=<mdb_path>;Driver={Microsoft Access Driver (*.mdb)};", runs
// sql and returns every row, each column as UTF-8 text (nullopt for NULL).
// Throws std::runtime_error carrying the driver's diagnostics on failure.
std::vector<RawRow> RawQuery(const std::string& mdb_path, const std::string& sql);

}  // namespace zelvaro::test

using zelvaro::test::RawQuery;
using zelvaro::test::RawRow;
