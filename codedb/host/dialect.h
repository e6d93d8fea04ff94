#pragma once
// Our statements are written for the Access driver. A driver known to read
// them differently gets them rewritten into its own terms before they are
// prepared, so every driver lists the rows the Access driver would.
#include <string_view>
#include <vector>

#include "text/text.h"

namespace codedb::host {

using text::Text;

enum class Dialect {
  kAccess,    // the Access driver itself, and any driver not known to differ
  kMdbTools,  // case-sensitive LIKE, no quote inside a literal, `_` matches one UTF-8 byte
};

// The dialect of a connected driver, from the DBMS name it reports.
Dialect DialectOf(std::string_view dbms_name);

// The statement as a driver of that dialect must see it.
//
// For kMdbTools, each `like` followed by a quoted pattern is rewritten, all
// else passes unchanged:
// - `like` becomes `ilike` (matching without regard to case) when the pattern
//   holds a letter that has a case; `ilike` costs more, so it is used only then;
// - a run of `_` not followed by `%` gets a `%` after it: the driver's `_`
//   matches one byte, and a character is one to four, so "one character" can
//   only be had as "at least one byte"; a pattern with `_` between other
//   characters may list a few rows more than the Access driver, never fewer;
// - a doubled quote inside the pattern becomes `_`: the driver cannot express
//   a quote there, and a quote is one byte, so this lists the rows with a quote
//   at that place plus those with any other one-byte character there.
Text AdaptStatement(const Text& statement, Dialect dialect);

// For kMdbTools: that driver drops a `like` condition on a column the table
// lacks and lists every row, where the Access driver rejects the statement.
// For a `select * from` statement, whose result columns are the table's, this
// is the first column named before a `like` that is not among
// `result_columns` (compared without regard to ASCII case, as the Access
// driver compares names); empty when there is none, or for any other statement.
Text LikeColumnMissing(std::string_view statement, const std::vector<Text>& result_columns);

}  // namespace codedb::host
