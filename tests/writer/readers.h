#pragma once
// Runs the independent readers (and the mdbwrite program) for the writer tests.
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/file_bytes.h"

namespace writer_test {

using zelvaro::test::ReadFileBytes;

using Cells = std::vector<std::optional<std::string>>;

struct Process {
  int status = -1;  // exit status, or -1 when killed by a signal
  std::string out;
  std::string err;
};

// Runs argv[0] with the arguments; TZ is UTC in the child. A program still
// running after kProgramTimeLimit, or printing more than kProgramOutputLimit
// bytes, is killed (status -1).
inline constexpr std::chrono::seconds kProgramTimeLimit{60};
inline constexpr std::size_t kProgramOutputLimit = 64u << 20;
Process RunProgram(const std::vector<std::string>& argv);

// mdb-export of one table (binary as hex, dates as YYYY-MM-DD HH:MM:SS); an
// unquoted empty field is NULL. The header row is dropped.
std::vector<Cells> MdbExport(const std::string& file, const std::string& table);
std::string MdbSchema(const std::string& file);
// mdb-tables, one name per entry; system tables too when system is set.
std::vector<std::string> MdbTables(const std::string& file, bool system = false);
// mdb-ver and mdb-prop (the object's LvProp) as they print; mdb-prop's exit
// status too, since it fails for an object the catalog does not hold.
std::string MdbVer(const std::string& file);
Process MdbProp(const std::string& file, const std::string& object);

// read_mdb.mjs under node (mdb-reader): see that script for the commands.
std::vector<Cells> MdbReader(const std::string& file, const std::string& command,
                             const std::string& table = "");

// Parses one line of JSON: an array of strings and nulls.
Cells ParseJsonCells(const std::string& line);

void WriteBytes(const std::string& path, const std::string& bytes);

}  // namespace writer_test
