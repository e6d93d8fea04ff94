#include "tools/mdbwrite/cli.h"

#include <getopt.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <new>
#include <optional>
#include <set>

#include "tools/jet4/writer.h"
#include "tools/mdbwrite/babm_generator.h"
#include "tools/mdbwrite/code_table.h"
#include "tools/mdbwrite/csv_encoding.h"
#include "tools/mdbwrite/csv_reader.h"
#include "tools/mdbwrite/value_parser.h"
#include "tools/platform/platform.h"

namespace mdbwrite {
namespace {

// The usage lines as help2man reads them, for the man page.
constexpr const char* kUsage =
    R"(Usage: mdbwrite [OPTION]... --table NAME [--type COLUMN=TYPE]... INPUT.csv OUTPUT.mdb
  or:  mdbwrite [OPTION]... --code-table INPUT.csv OUTPUT.mdb
  or:  mdbwrite [OPTION]... --generate-babm N OUTPUT.mdb

Writes an Access file (.mdb) holding one table.

INPUT.csv is CSV (RFC 4180: quoted fields, "" for a quote inside one, commas
and line breaks inside quotes, CRLF or LF line ends). Its first row names the
columns. It may be UTF-8, with or without a byte order mark, or GB18030, of
which GBK is part: the CSV that Excel saves on a Chinese Windows works as it
is. A file that is valid UTF-8 is read as UTF-8, any other as GB18030.

  An empty unquoted field (a,,b) is NULL.
  An empty quoted field (a,"",b) is the empty value (empty text or no bytes).

TYPE is one of: text(N) (N = 1..255 characters), memo, byte, integer, long,
single, double, datetime (YYYY-MM-DD or YYYY-MM-DD HH:MM:SS), yesno (true,
false, 1 or 0), binary(N) (N = 1..255 bytes, written as hex) and ole (hex).
Columns without --type are text(255).

--code-table writes the code table that Zelvaro reads: table babm with the
text columns bm (20 characters), fm (10), name1 (100) and jx (50). The CSV
must have exactly these columns, in any order.

--generate-babm N writes N synthetic rows of the code table babm; the same N
always gives the same file.

Options:
  --encoding utf-8|gb18030    read INPUT.csv in this encoding
  --format access2000|access97
                              the Access version of the file (default
                              access2000). An Access 97 file keeps its text
                              in code page 936, as Access 97 on a Chinese
                              Windows did; there text(N) holds N bytes, two
                              for each Chinese character.
  --overwrite                 replace an existing OUTPUT.mdb; without it an
                              existing file is an error

On any error nothing is written.
)";

struct Options {
  bool overwrite = false;
  bool help = false;
  bool code_table = false;
  CsvEncoding encoding = CsvEncoding::kDetect;
  jet4::FileFormat format = jet4::FileFormat::Access2000;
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

// FILE:LINE: or, where the column is known, FILE:LINE:COLUMN: as compilers write it.
Failure InputFault(const std::string& file, std::size_t line, std::size_t column,
                   const std::string& what) {
  const std::string at = column == 0 ? "" : ":" + std::to_string(column);
  return {1, file + ":" + std::to_string(line) + at + ": " + what + "\n"};
}

// A fault in the CSV text, located by its line; the caller adds the file name.
struct InputError {
  std::size_t line;
  std::string message;
};

jet4::FileFormat ParseFormat(const std::string& name) {
  if (name == "access2000") return jet4::FileFormat::Access2000;
  if (name == "access97") return jet4::FileFormat::Access97;
  throw BadUsage("--format wants access2000 or access97, got " + name);
}

CsvEncoding ParseEncoding(const std::string& name) {
  if (auto encoding = ParseEncodingName(name)) return *encoding;
  throw BadUsage("--encoding wants utf-8 or gb18030, got " + name);
}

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

  enum LongOnly { kOverwrite = 256, kTable, kType, kGenerate, kCodeTable, kEncoding, kFormat };
  static const option kOptions[] = {{"help", no_argument, nullptr, 'h'},
                                    {"overwrite", no_argument, nullptr, kOverwrite},
                                    {"table", required_argument, nullptr, kTable},
                                    {"type", required_argument, nullptr, kType},
                                    {"generate-babm", required_argument, nullptr, kGenerate},
                                    {"code-table", no_argument, nullptr, kCodeTable},
                                    {"encoding", required_argument, nullptr, kEncoding},
                                    {"format", required_argument, nullptr, kFormat},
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
      case kCodeTable:
        o.code_table = true;
        break;
      case kEncoding:
        o.encoding = ParseEncoding(optarg);
        break;
      case kFormat:
        o.format = ParseFormat(optarg);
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
  if (generate && (!o.table.empty() || !o.types.empty() || o.code_table))
    throw BadUsage("--generate-babm takes neither --table, --type nor --code-table");
  if (o.code_table && (!o.table.empty() || !o.types.empty()))
    throw BadUsage("--code-table takes neither --table nor --type");
  if (!generate && !o.code_table && o.table.empty())
    throw BadUsage("--table NAME or --code-table is required");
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

// The header must name the code table's columns, each once, and no others.
void CheckCodeTableHeader(const CsvRecord& header) {
  const std::vector<jet4::Column> wanted = CodeTableColumns();
  std::string listed;
  for (const jet4::Column& c : wanted) listed += (listed.empty() ? "" : ", ") + c.name;
  auto wants = [&](const std::string& name) {
    return std::any_of(wanted.begin(), wanted.end(),
                       [&](const jet4::Column& c) { return c.name == name; });
  };
  for (const CsvField& f : header.fields) {
    if (wants(f.text)) continue;
    // The program finds its columns by their exact names.
    std::string lower = f.text;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const std::string hint = wants(lower) ? "; write it " + lower : "";
    throw InputError{
        f.line, "column " + f.text + " is not one of the code table's (" + listed + ")" + hint};
  }
  for (const jet4::Column& c : wanted) {
    if (std::none_of(header.fields.begin(), header.fields.end(),
                     [&](const CsvField& f) { return f.text == c.name; })) {
      throw InputError{header.line,
                       "column " + c.name + " is missing; the code table has " + listed};
    }
  }
}

void ApplyCodeTableTypes(std::vector<jet4::Column>& columns) {
  for (const jet4::Column& wanted : CodeTableColumns()) {
    for (jet4::Column& c : columns) {
      if (c.name == wanted.name) c = wanted;
    }
  }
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
  input.table.name = o.code_table ? kCodeTableName : o.table;
  std::string fault;
  const std::optional<std::string> bytes = platform::ReadWholeFile(input.file, &fault);
  if (!bytes) throw Fault(1, fault);
  try {
    const std::vector<CsvRecord> records = ParseCsv(CsvTextAsUtf8(*bytes, o.encoding));
    if (records.empty()) throw InputError{1, "no header row"};
    input.table.columns = ColumnsFromHeader(records.front());
    if (o.code_table) {
      CheckCodeTableHeader(records.front());
      ApplyCodeTableTypes(input.table.columns);
    }
    ApplyTypes(o.types, input.table.columns);
    AddRows(records, input);
  } catch (const CsvError& e) {
    throw InputFault(input.file, e.line(), e.column(), e.what());
  } catch (const InputError& e) {
    throw InputFault(input.file, e.line, 0, e.message);
  }
  return input;
}

void Write(const Input& input, const std::string& output, jet4::FileFormat format) {
  try {
    jet4::WriteDatabase(output, {input.table}, format);
  } catch (const jet4::CellError& e) {
    if (e.row() < input.lines.size()) {
      throw InputFault(input.file, input.lines[e.row()][e.column_index()], 0,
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
    Write(o.generate ? GeneratedInput(*o.generate) : CsvInput(o), output, o.format);
    return 0;
  } catch (const Failure& f) {
    err << f.message;
    return f.status;
  } catch (const std::bad_alloc&) {
    // Likeliest in a 32-bit mdbwrite, whose address space a large input fills.
    err << "mdbwrite: not enough memory: the input and the whole file are held in memory\n";
    return 1;
  } catch (const std::exception& e) {
    // Whatever else the standard library throws: a message, not an abort.
    err << "mdbwrite: " << e.what() << "\n";
    return 1;
  }
}

}  // namespace mdbwrite
