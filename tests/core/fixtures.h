#pragma once
// Code tables written with the project's own writer, for tests against the real driver.
#include <string>
#include <vector>

#include "text/text.h"
#include "tools/jet4/writer.h"

namespace fixtures {

// GB18030 bytes of a UTF-8 literal.
inline text::Text G(const std::string& utf8) { return text::FromUtf8(utf8); }

inline jet4::Value T(const std::string& utf8) { return jet4::Value{utf8}; }
inline const jet4::Value kNull = jet4::Null{};

// The code table's usual columns: bm, fm, name1, jx as Text.
inline std::vector<jet4::Column> BabmColumns() {
  return {{"bm", jet4::ColumnType::Text, 20},
          {"fm", jet4::ColumnType::Text, 10},
          {"name1", jet4::ColumnType::Text, 100},
          {"jx", jet4::ColumnType::Text, 50}};
}

// Writes a file holding one table `babm` and returns its path.
inline std::string WriteBabm(const std::string& path, std::vector<jet4::Row> rows,
                             std::vector<jet4::Column> columns = BabmColumns()) {
  jet4::WriteDatabase(path, {jet4::Table{"babm", std::move(columns), std::move(rows)}});
  return path;
}

}  // namespace fixtures
