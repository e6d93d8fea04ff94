#include "tools/mdbwrite/cli.h"

#include <getopt.h>

#include <algorithm>
#include <charconv>
#include <new>
#include <optional>
#include <set>

#include "tools/jet4/writer.h"
#include "tools/mdbwrite/babm_generator.h"
#include "tools/mdbwrite/csv_reader.h"
#include "tools/mdbwrite/value_parser.h"
#include "tools/platform/platform.h"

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
  std::vector<std::pair<std::string, std::string>> types;  // column, type text
  std::optional<std::string> generate;                     // the row count as given
  std::vector<std::string> positional;
};

// What ends a run early: the message as printed, line end included, and the exit status.
struct Failure {
  int status;
  std::string message;
};

Failure BadUsage(const std::string& what) {
  return {2, "mdbwrite: " + what + "\nTry mdbwrite --help.\n"};
}

Failure Fault(int status, const std::string& what) { return {status, "mdbwrite: " + what + "\n"}; }

Failure InputFault(const std::string& file, std::size_t line, const std::string& what) {
  return {1, file + ":" + std::to_string(line) + ": " + what + "\n"};
}

// A fault in the CSV text, located by its line; the caller adds the file name.
struct InputError {
  std::size_t line;
  std::string message;
};

std::pair<std::string, std::string> ParseTypeOption(const std::string& type_text) {
  const auto eq = type_text.rfind('=');
  if (eq == std::string::npos || eq == 0)
    throw BadUsage("--type wants COLUMN=TYPE, got " + type_text);
  return {type_text.substr(0, eq), type_text.substr(eq + 1)};
}

Options ParseArgs(const std::vector<std::string>& args) {
  std::vector<std::string> argv_text = {"mdbwrite"};
  argv_text.insert(argv_text.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : argv_text) argv.push_back(a.data());
  argv.push_back(nullptr);
  const int argc = static_cast<int>(argv_text.size());

  enum LongOnly { kOverwrite = 256, kTable, kType, kGenerate };
  static const option kOptions[] = {{"help", no_argument, nullptr, 'h'},
                                    {"overwrite", no_argument, nullptr, kOverwrite},
                                    {"table", required_argument, nullptr, kTable},
                                    {"type", required_argument, nullptr, kType},
                                    {"generate-babm", required_argument, nullptr, kGenerate},
                                    {nullptr, 0, nullptr, 0}};
  optind = 0;  // start afresh, so Run can be called again in one process
  opterr = 0;  // faults are reported below, in this program's words
  Options o;
  for (int c; (c = getopt_long(argc, argv.data(), ":h", kOptions, nullptr)) != -1;) {
    switch (c) {
      case 'h':
        o.help = true;
        break;
      case kOverwrite:
        o.overwrite = true;
        break;
      case kTable:
        o.table = optarg;
        break;
      case kType:
        o.types.push_back(ParseTypeOption(optarg));
        break;
      case kGenerate:
        o.generate = optarg;
        break;
      case ':':
        throw BadUsage(std::string(argv[optind - 1]) + " needs a value");
      default:
        // optopt names an unknown short option; a long one is the argument just read.
        throw BadUsage("unknown option " + (optopt != 0
                                                ? std::string{'-', static_cast<char>(optopt)}
                                                : std::string(argv[optind - 1])));
    }
  }
  // getopt_long has moved the operands behind the options.
  o.positional.assign(argv.begin() + optind, argv.end() - 1);
  return o;
}

void CheckUsage(const Options& o) {
  const bool generate = o.generate.has_value();
  if (o.positional.size() != (generate ? 1u : 2u)) {
    throw BadUsage(generate ? "--generate-babm wants one OUTPUT.mdb"
                            : "wants INPUT.csv and OUTPUT.mdb");
  }
  if (generate && (!o.table.empty() || !o.types.empty()))
    throw BadUsage("--generate-babm takes neither --table nor --type");
  if (!generate && o.table.empty()) throw BadUsage("--table NAME is required");
}

// The table to write; for a CSV also where each field stood, so a cell the
// writer refuses is reported at its line.
struct Input {
  jet4::Table table;
  std::string file;                             // the CSV as named, empty when generated
  std::vector<std::vector<std::size_t>> lines;  // by row, then column
};

Input GeneratedInput(const std::string& count) {
  std::size_t n = 0;
  const auto [end, ec] = std::from_chars(count.data(), count.data() + count.size(), n);
  if (count.empty() || ec != std::errc() || end != count.data() + count.size() ||
      n > kMaxBabmRows) {
    throw Fault(2, "--generate-babm wants a row count from 0 to " + std::to_string(kMaxBabmRows) +
                       ", got " + count);
  }
  return {GenerateBabm(n), {}, {}};
}

// Header names become text(255) columns.
std::vector<jet4::Column> ColumnsFromHeader(const CsvRecord& header) {
  std::vector<jet4::Column> columns;
  std::set<std::string> seen;
  for (const CsvField& f : header.fields) {
    if (f.text.empty()) throw InputError{f.line, "empty column name in the header"};
    if (!seen.insert(f.text).second)
      throw InputError{f.line, "column " + f.text + " appears twice in the header"};
    columns.push_back(jet4::Column{f.text, jet4::ColumnType::Text, 255});
  }
  return columns;
}

void ApplyTypes(const std::vector<std::pair<std::string, std::string>>& types,
                std::vector<jet4::Column>& columns) {
  for (const auto& [name, type_text] : types) {
    const auto it = std::find_if(columns.begin(), columns.end(),
                                 [&](const jet4::Column& c) { return c.name == name; });
    if (it == columns.end())
      throw Fault(2, "unknown --type column " + name + " (not in the header)");
    const auto column = ParseColumnType(type_text);
    if (!column) throw Fault(2, "unknown type " + type_text + " for column " + name);
    it->type = column->type;
    it->size = column->size;
  }
}

// Converts the records after the header into rows, noting each field's line.
void AddRows(const std::vector<CsvRecord>& records, Input& input) {
  const std::vector<jet4::Column>& columns = input.table.columns;
  input.table.rows.reserve(records.size() - 1);
  input.lines.reserve(records.size() - 1);
  for (std::size_t r = 1; r < records.size(); ++r) {
    const CsvRecord& rec = records[r];
    if (rec.fields.size() != columns.size()) {
      throw InputError{rec.line, "wrong number of fields (" + std::to_string(rec.fields.size()) +
                                     ", expected " + std::to_string(columns.size()) + ")"};
    }
    jet4::Row row(columns.size());
    std::vector<std::size_t> field_lines(columns.size());
    for (std::size_t c = 0; c < columns.size(); ++c) {
      std::string fault;
      if (!ParseCell(columns[c], rec.fields[c], &row[c], &fault))
        throw InputError{rec.fields[c].line, "column " + columns[c].name + ": " + fault};
      field_lines[c] = rec.fields[c].line;
    }
    input.table.rows.push_back(std::move(row));
    input.lines.push_back(std::move(field_lines));
  }
}

Input CsvInput(const Options& o) {
  Input input;
  input.file = o.positional.front();
  input.table.name = o.table;
  std::string fault;
  const std::optional<std::string> text = platform::ReadWholeFile(input.file, &fault);
  if (!text) throw Fault(1, fault);
  try {
    const std::vector<CsvRecord> records = ParseCsv(*text);
    if (records.empty()) throw InputError{1, "no header row"};
    input.table.columns = ColumnsFromHeader(records.front());
    ApplyTypes(o.types, input.table.columns);
    AddRows(records, input);
  } catch (const CsvError& e) {
    throw InputFault(input.file, e.line(), e.what());
  } catch (const InputError& e) {
    throw InputFault(input.file, e.line, e.message);
  }
  return input;
}

void Write(const Input& input, const std::string& output) {
  try {
    jet4::WriteDatabase(output, {input.table});
  } catch (const jet4::CellError& e) {
    if (e.row() < input.lines.size()) {
      throw InputFault(input.file, input.lines[e.row()][e.column_index()],
                       "column " + e.column() + ": " + e.detail());
    }
    throw Fault(1, e.what());
  } catch (const jet4::WriteError& e) {
    throw Fault(1, e.what());
  }
}

}  // namespace

int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  try {
    const Options o = ParseArgs(args);
    if (o.help) {
      out << kUsage;
      return 0;
    }
    CheckUsage(o);
    const std::string& output = o.positional.back();
    if (!o.overwrite && platform::Exists(output))
      throw Fault(1, output + " already exists (use --overwrite to replace it)");
    Write(o.generate ? GeneratedInput(*o.generate) : CsvInput(o), output);
    return 0;
  } catch (const Failure& f) {
    err << f.message;
    return f.status;
  } catch (const std::bad_alloc&) {
    // Likeliest in a 32-bit mdbwrite, whose address space a large input fills.
    err << "mdbwrite: not enough memory: the input and the whole file are held in memory\n";
    return 1;
  }
}

}  // namespace mdbwrite
