#pragma once
// Runs one SQL statement against an .mdb file through unixODBC and the
// registered Access driver, without any of the program's own database code.
#include <optional>
#include <string>
#include <vector>

namespace zelvaro::test {

using RawRow = std::vector<std::optional<std::string>>;

// Connects with "DBQ=<mdb_path>;Driver={Microsoft Access Driver (*.mdb)};", runs
// sql and returns every row, each column as the driver's text (nullopt for
// NULL): UTF-8 from the Linux driver, the ANSI code page from a Windows one.
// Throws std::runtime_error carrying the driver's diagnostics on failure.
std::vector<RawRow> RawQuery(const std::string& mdb_path, const std::string& sql);

}  // namespace zelvaro::test

using zelvaro::test::RawQuery;
using zelvaro::test::RawRow;
