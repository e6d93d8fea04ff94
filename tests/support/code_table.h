#pragma once
// The code table `babm` written with the project's own writer, and what the
// driver itself returns from it, for tests against the real driver.
#include <string>
#include <utility>
#include <vector>

#include "text/text.h"
#include "tools/jet4/writer.h"

namespace zelvaro::test {

// GB18030 bytes of a UTF-8 literal.
inline text::Text G(const std::string& utf8) { return text::FromUtf8(utf8); }

// A text cell holding a UTF-8 literal, and a NULL cell.
inline jet4::Value T(const std::string& utf8) { return jet4::Value{utf8}; }
inline const jet4::Value kNull = jet4::Null{};

// The code table's usual columns: bm, fm, name1, jx as Text.
std::vector<jet4::Column> BabmColumns();
// The same with bm a long integer: every record stops the row rule.
std::vector<jet4::Column> NumericBmColumns();

// count codes C10000, C10001, ...: every third one named 伤寒<code> with jx
// SH, the others 麻疹<code> with jx MZ, fm NULL throughout.
std::vector<jet4::Row> TwoDiseaseRows(int count);

// Writes a file holding one table `babm` and returns its path.
std::string WriteBabm(const std::string& path, std::vector<jet4::Row> rows,
                      std::vector<jet4::Column> columns = BabmColumns(),
                      jet4::FileFormat format = jet4::FileFormat::Access2000);

// A row of the result list in UTF-8: code, name.
using CodeAndName = std::pair<std::string, std::string>;

// What the driver returns for a statement over the code table, as list rows
// built by hand: code = bm + fm, name = name1, NULL as empty. Throws
// std::runtime_error when the driver rejects the statement.
std::vector<CodeAndName> DriverRows(const std::string& path, const std::string& statement_utf8);

}  // namespace zelvaro::test
