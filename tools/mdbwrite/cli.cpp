#include "tools/mdbwrite/cli.h"

#include <sys/stat.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>

#include "tools/jet4/writer.h"
#include "tools/mdbwrite/babm_generator.h"
#include "tools/mdbwrite/csv_reader.h"
#include "tools/mdbwrite/value_parser.h"

namespace mdbwrite {
namespace {

constexpr const char* kUsage = R"(Usage:
  mdbwrite [--overwrite] --table NAME [--type COLUMN=TYPE]... INPUT.csv OUTPUT.mdb
  mdbwrite [--overwrite] --generate-babm N OUTPUT.mdb

Writes an Access 2000 format (.mdb) file holding one table.

INPUT.csv is UTF-8 CSV (RFC 4180: quoted fields, "" for a quote inside one,
commas and line breaks inside quotes, CRLF or LF line ends). Its first row
names the columns.

  An empty unquoted field (a,,b) is NULL.
  An empty quoted field (a,"",b) is the empty value (empty text or no bytes).

TYPE is one of: text(N) (N = 1..255 characters), memo, byte, integer, long,
single, double, datetime (YYYY-MM-DD or YYYY-MM-DD HH:MM:SS), yesno (true,
false, 1 or 0), binary(N) (N = 1..255 bytes, written as hex) and ole (hex).
Columns without --type are text(255).

--generate-babm N writes N synthetic rows of the code table babm (columns
bm, fm, name1, jx); the same N always gives the same file.

--overwrite replaces an existing OUTPUT.mdb; without it an existing file is an
error. On any error nothing is written.
)";

struct Options {
  bool overwrite = false;
  bool help = false;
  std::string table;
  std::vector<std::pair<std::string, std::string>> types;
  std::optional<std::string> generate;
  std::vector<std::string> positional;
};

struct UsageError {
  std::string message;
};

Options ParseArgs(const std::vector<std::string>& args) {
  Options o;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&](const char* name) -> std::string {
      if (i + 1 >= args.size()) throw UsageError{std::string(name) + " needs a value"};
      return args[++i];
    };
    if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (a == "--overwrite") {
      o.overwrite = true;
    } else if (a == "--table") {
      o.table = value("--table");
    } else if (a == "--type") {
      const std::string type_text = value("--type");
      const auto eq = type_text.rfind('=');
      if (eq == std::string::npos || eq == 0)
        throw UsageError{"--type wants COLUMN=TYPE, got " + type_text};
      o.types.emplace_back(type_text.substr(0, eq), type_text.substr(eq + 1));
    } else if (a == "--generate-babm") {
      o.generate = value("--generate-babm");
    } else if (a.size() > 1 && a[0] == '-' && a != "--") {
      throw UsageError{"unknown option " + a};
    } else {
      o.positional.push_back(a);
    }
  }
  return o;
}

bool Exists(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

std::optional<std::string> ReadFile(const std::string& path, std::string* fault) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    *fault = "cannot read " + path + ": " + std::strerror(errno);
    return std::nullopt;
  }
  std::ostringstream s;
  s << in.rdbuf();
  if (in.bad()) {
    *fault = "cannot read " + path;
    return std::nullopt;
  }
  return s.str();
}

// A fault in the input, reported as "FILE:LINE: message".
struct InputError {
  std::size_t line;
  std::string message;
};

jet4::Table TableFromCsv(const Options& o, const std::string& text,
                         std::vector<std::vector<std::size_t>>* lines) {
  std::vector<CsvRecord> records;
  try {
    records = ParseCsv(text);
  } catch (const CsvError& e) {
    throw InputError{e.line(), e.what()};
  }
  if (records.empty()) throw InputError{1, "no header row"};

  jet4::Table table;
  table.name = o.table;
  std::map<std::string, std::size_t> by_name;
  for (const CsvField& f : records[0].fields) {
    if (f.text.empty()) throw InputError{f.line, "empty column name in the header"};
    if (!by_name.emplace(f.text, table.columns.size()).second) {
      throw InputError{f.line, "column " + f.text + " appears twice in the header"};
    }
    table.columns.push_back(jet4::Column{f.text, jet4::ColumnType::Text, 255});
  }
  for (const auto& [name, type_text] : o.types) {
    const auto it = by_name.find(name);
    if (it == by_name.end())
      throw UsageError{"unknown --type column " + name + " (not in the header)"};
    const auto column = ParseColumnType(type_text);
    if (!column) throw UsageError{"unknown type " + type_text + " for column " + name};
    table.columns[it->second].type = column->type;
    table.columns[it->second].size = column->size;
  }

  const std::size_t ncols = table.columns.size();
  table.rows.reserve(records.size() - 1);
  lines->reserve(records.size() - 1);
  for (std::size_t r = 1; r < records.size(); ++r) {
    const CsvRecord& rec = records[r];
    if (rec.fields.size() != ncols) {
      throw InputError{rec.line, "wrong number of fields (" + std::to_string(rec.fields.size()) +
                                     ", expected " + std::to_string(ncols) + ")"};
    }
    jet4::Row row(ncols);
    std::vector<std::size_t> field_lines(ncols);
    for (std::size_t c = 0; c < ncols; ++c) {
      std::string fault;
      if (!ParseCell(table.columns[c], rec.fields[c], &row[c], &fault)) {
        throw InputError{rec.fields[c].line, "column " + table.columns[c].name + ": " + fault};
      }
      field_lines[c] = rec.fields[c].line;
    }
    table.rows.push_back(std::move(row));
    lines->push_back(std::move(field_lines));
  }
  return table;
}

}  // namespace

int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  Options o;
  try {
    o = ParseArgs(args);
  } catch (const UsageError& e) {
    err << "mdbwrite: " << e.message << "\nTry mdbwrite --help.\n";
    return 2;
  }
  if (o.help) {
    out << kUsage;
    return 0;
  }

  const bool generate = o.generate.has_value();
  const std::size_t want_positional = generate ? 1 : 2;
  std::string usage_fault;
  if (o.positional.size() != want_positional) {
    usage_fault =
        generate ? "--generate-babm wants one OUTPUT.mdb" : "wants INPUT.csv and OUTPUT.mdb";
  } else if (generate && (!o.table.empty() || !o.types.empty())) {
    usage_fault = "--generate-babm takes neither --table nor --type";
  } else if (!generate && o.table.empty()) {
    usage_fault = "--table NAME is required";
  }
  if (!usage_fault.empty()) {
    err << "mdbwrite: " << usage_fault << "\nTry mdbwrite --help.\n";
    return 2;
  }
  const std::string output = o.positional.back();
  if (!o.overwrite && Exists(output)) {
    err << "mdbwrite: " << output << " already exists (use --overwrite to replace it)\n";
    return 1;
  }

  jet4::Table table;
  std::vector<std::vector<std::size_t>> lines;
  const std::string input = generate ? std::string() : o.positional[0];
  if (generate) {
    std::size_t n = 0;
    const std::string& s = *o.generate;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), n);
    if (s.empty() || ec != std::errc() || end != s.data() + s.size() || n > kMaxBabmRows) {
      err << "mdbwrite: --generate-babm wants a row count from 0 to " << kMaxBabmRows << ", got "
          << s << "\n";
      return 2;
    }
    table = GenerateBabm(n);
  } else {
    std::string fault;
    const auto text = ReadFile(input, &fault);
    if (!text) {
      err << "mdbwrite: " << fault << "\n";
      return 1;
    }
    try {
      table = TableFromCsv(o, *text, &lines);
    } catch (const InputError& e) {
      err << input << ":" << e.line << ": " << e.message << "\n";
      return 1;
    } catch (const UsageError& e) {
      err << "mdbwrite: " << e.message << "\n";
      return 2;
    }
  }

  try {
    jet4::WriteDatabase(output, {table});
  } catch (const jet4::CellError& e) {
    if (!generate && e.row() < lines.size()) {
      const std::size_t line = lines[e.row()][e.column_index()];
      err << input << ":" << line << ": column " << e.column() << ": " << e.detail() << "\n";
    } else {
      err << "mdbwrite: " << e.what() << "\n";
    }
    return 1;
  } catch (const jet4::WriteError& e) {
    err << "mdbwrite: " << e.what() << "\n";
    return 1;
  }
  return 0;
}

}  // namespace mdbwrite
