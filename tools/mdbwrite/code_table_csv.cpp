/*
 * Works out which CSV column feeds each code table column, from the header's exact names or from
 * --column pairs. It then gives the table the code table's columns and passes that mapping to
 * AddRows. ColumnSources holds one optional CSV index per code table column, in code table order.
 * An unset entry means that no CSV column feeds it. The returned name1 column lets the caller
 * place jx-fill notes inside the CSV.
 */
#include "tools/mdbwrite/code_table_csv.h"

#include <algorithm>
#include <cctype>
#include <optional>

#include "tools/mdbwrite/code_table.h"
#include "tools/mdbwrite/csv_rows.h"

namespace mdbwrite {
namespace {

// Built once and returned by reference, so the iterators that WantedIndex compares all come from
// the same vector. A second call to CodeTableColumns() would give a distinct vector, whose
// iterators could not be compared with these.
const std::vector<jet4::Column>& Wanted() {
  static const std::vector<jet4::Column> columns = CodeTableColumns();
  return columns;
}

// Gives "bm, fm, name1, jx", for error messages.
std::string Listed() {
  std::string listed;
  for (const jet4::Column& c : Wanted()) listed += (listed.empty() ? "" : ", ") + c.name;
  return listed;
}

std::optional<std::size_t> WantedIndex(const std::string& name) {
  const auto it = std::find_if(Wanted().begin(), Wanted().end(),
                               [&](const jet4::Column& c) { return c.name == name; });
  if (it == Wanted().end()) return std::nullopt;
  // The offset is the column's place in CodeTableColumns(), the same numbering as kBmColumn and
  // the others.
  return static_cast<std::size_t>(it - Wanted().begin());
}

// The header names the code table's columns, each once, and no others; it
// needs bm and name1.
ColumnSources SourcesFromHeader(const CsvRecord& header) {
  // One entry per code table column, all unset until the header names them.
  ColumnSources sources(Wanted().size());
  for (std::size_t i = 0; i < header.fields.size(); ++i) {
    const std::string& name = header.fields[i].text;
    if (name.empty()) throw InputError{header.line, "empty column name in the header"};
    const auto wanted = WantedIndex(name);
    if (!wanted) {
      // The program finds its columns by their exact names.
      std::string lower = name;
      // Lower-cases byte by byte to offer a hint: a header "BM" gets "; write it bm", while a
      // header such as 诊断编码 gets the --column hint.
      for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      const std::string hint = WantedIndex(lower)
                                   ? "; write it " + lower
                                   : "; --column COLUMN=" + name + " says which one it is";
      throw InputError{header.line, "column " + name + " is not one of the code table's (" +
                                        Listed() + ")" + hint};
    }
    // A name that is already mapped means the header repeats it.
    if (sources[*wanted])
      throw InputError{header.line, "column " + name + " appears twice in the header"};
    sources[*wanted] = i;
  }
  // Only bm and name1 must be present; an unset fm or jx stays unset.
  for (std::size_t c : {kBmColumn, kName1Column}) {
    if (!sources[c]) {
      const std::string& name = Wanted()[c].name;
      throw InputError{header.line, "column " + name + " is missing; the code table needs bm and " +
                                        "name1 (fm and jx may be missing), or --column " + name +
                                        "=HEADER names the column that holds it"};
    }
  }
  return sources;
}

// The header columns that --column names; each must be there once.
ColumnSources SourcesFromNames(const CsvRecord& header, const ColumnNames& named) {
  // CheckUsage has already made each named column valid and unique, and has made sure bm and name1
  // are among them. So WantedIndex below always finds a value, and name1's entry is always set.
  ColumnSources sources(Wanted().size());
  for (const auto& [column, header_name] : named) {
    const std::string option = "--column " + column + "=" + header_name;
    std::optional<std::size_t> found;
    for (std::size_t i = 0; i < header.fields.size(); ++i) {
      // Matched by exact text; a second header cell with the same text is an error, because the
      // mapping would be ambiguous.
      if (header.fields[i].text != header_name) continue;
      if (found)
        throw InputError{header.line,
                         "column " + header_name + " appears twice in the header (" + option + ")"};
      found = i;
    }
    if (!found)
      throw InputError{header.line,
                       "the header has no column " + header_name + " (" + option + ")"};
    sources[*WantedIndex(column)] = found;
  }
  return sources;
}

}  // namespace

std::size_t AddCodeTableRows(const std::vector<CsvRecord>& records, const ColumnNames& named,
                             Input& input) {
  const CsvRecord& header = records.front();
  const ColumnSources sources =
      named.empty() ? SourcesFromHeader(header) : SourcesFromNames(header, named);
  // The columns are set before AddRows, which writes each row in this column order.
  input.table.columns = Wanted();
  AddRows(records, sources, input);
  // Safe to dereference: SourcesFromHeader throws without name1, and with --column CheckUsage
  // requires name1 to be named.
  return *sources[kName1Column];
}

}  // namespace mdbwrite
