/*
 * Runs the mdbwrite command. Arguments are parsed with getopt_long into Options, and CheckUsage
 * checks how they combine. An existing output is refused unless --overwrite is given. One Input is
 * then built, either generated or read from CSV, and passed to Write. On the CSV path the bytes
 * are decoded to UTF-8 and split into records. The columns are mapped, either as a code table or
 * from the header with --type, and jx may be filled. Every fault is thrown as a Failure that
 * carries its exit status and finished message, and only Run catches and prints it. The whole
 * input is read and checked before WriteDatabase is called.
 */
#include "tools/mdbwrite/cli.h"

#include <getopt.h>

#include <algorithm>
#include <charconv>
#include <new>
#include <optional>
#include <set>

#include "tools/jet4/writer.h"
#include "tools/mdbwrite/babm_generator.h"
#include "tools/mdbwrite/code_table.h"
#include "tools/mdbwrite/code_table_csv.h"
#include "tools/mdbwrite/csv_encoding.h"
#include "tools/mdbwrite/csv_reader.h"
#include "tools/mdbwrite/csv_rows.h"
#include "tools/mdbwrite/input.h"
#include "tools/mdbwrite/jx_fill.h"
#include "tools/mdbwrite/readings_file.h"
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
text columns bm (20 characters), fm (10), name1 (100) and jx (50). The CSV's
header names bm and name1, and may name fm and jx, in any order; a missing
fm or jx is empty. A sheet with headers of its own (诊断编码, 诊断名称, ...)
goes in as it is with --column: --column bm=诊断编码 --column name1=诊断名称.

jx, the search text, is filled with the pinyin initials of name1 wherever
it is missing or empty (伤寒 SH, 2型糖尿病 2XTNB); a jx typed in the CSV is
kept. The name is first brought to Unicode's NFKC (full-width letters become
ASCII, Ⅱ becomes II); ASCII letters and digits are kept, upper-cased; a
Chinese character gives the initial of its reading, read by phrase (膀胱 PG,
重复 CF beside 重度 ZD); a Greek letter gives that of its Latin name (α A,
β B); punctuation and spaces are dropped. Any other character, and a Chinese
character with no known reading, is reported with its line and column, and
the row keeps the initials the rest gives. Initials longer than 50 letters
are cut to 50, with a report. The readings come from the pinyin initials
table pinyin_initials.txt beside mdbwrite, or else (not on Windows) from
/usr/share/zelvaro/.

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
  --column COLUMN=HEADER      with --code-table: the CSV column headed HEADER
                              holds the code table's COLUMN (bm, fm, name1 or
                              jx); once for each column. With it, the CSV's
                              columns not named are left out.
  --no-fill-jx                with --code-table: write jx as the CSV has it
                              (empty when the CSV has no jx column)
  --refill-jx                 with --code-table: fill every row's jx from
                              name1, over what the CSV has

On any error nothing is written.
)";

// Filled by ParseArgs; an option that is absent keeps the default shown here.
struct Options {
  bool overwrite = false;
  bool help = false;
  bool code_table = false;
  JxFill jx_fill = JxFill::kEmpty;
  // jx_fill alone only shows the last of the two options, so the count is what lets CheckUsage
  // reject both together.
  int jx_fill_options = 0;  // how many of --no-fill-jx and --refill-jx were given
  ColumnNames columns;
  CsvEncoding encoding = CsvEncoding::kDetect;
  jet4::FileFormat format = jet4::FileFormat::Access2000;
  std::string table;
  std::vector<std::pair<std::string, std::string>> types;  // column, type text
  // Kept as the raw text so GeneratedInput can quote a bad count back as the user wrote it.
  std::optional<std::string> generate;                     // the row count as given
  std::vector<std::string> positional;
};

// What ends a run early: the message as printed, line end included, and the exit status.
struct Failure {
  int status;
  std::string message;
};

// Status 2, with a pointer to --help.
Failure BadUsage(const std::string& what) {
  return {2, "mdbwrite: " + what + "\nTry mdbwrite --help.\n"};
}

Failure Fault(int status, const std::string& what) { return {status, "mdbwrite: " + what + "\n"}; }

// FILE:LINE: or, where the column is known, FILE:LINE:COLUMN: as compilers write it.
Failure InputFault(const std::string& file, std::size_t line, std::size_t column,
                   const std::string& what) {
  // Appended piece by piece: GCC 12 warns falsely about "x" + std::string temporaries here.
  std::string message = file;
  for (std::size_t n : {line, column}) {
    if (n == 0) continue;
    message += ':';
    message += std::to_string(n);
  }
  return {1, message + ": " + what + "\n"};
}

jet4::FileFormat ParseFormat(const std::string& name) {
  if (name == "access2000") return jet4::FileFormat::Access2000;
  if (name == "access97") return jet4::FileFormat::Access97;
  // Thrown from inside the getopt loop; Run turns it into the exit status.
  throw BadUsage("--format wants access2000 or access97, got " + name);
}

CsvEncoding ParseEncoding(const std::string& name) {
  if (auto encoding = ParseEncodingName(name)) return *encoding;
  throw BadUsage("--encoding wants utf-8 or gb18030, got " + name);
}

// Splits at the first '=', so a header may itself contain '=': "bm=A=B" gives column bm and header
// "A=B". An empty header, or a column outside the code table, is rejected.
std::pair<std::string, std::string> ParseColumnOption(const std::string& text) {
  const auto eq = text.find('=');
  const std::string column = text.substr(0, eq);
  const std::vector<jet4::Column> wanted = CodeTableColumns();
  if (eq == std::string::npos || eq + 1 == text.size() ||
      std::none_of(wanted.begin(), wanted.end(),
                   [&](const jet4::Column& c) { return c.name == column; }))
    throw BadUsage("--column wants COLUMN=HEADER with COLUMN one of bm, fm, name1, jx, got " +
                   text);
  return {column, text.substr(eq + 1)};
}

// Splits at the last '=', so a column name may contain '=' but a type may not: "a=b=text(10)"
// gives column "a=b" and type "text(10)". eq == 0 rejects an empty column name.
std::pair<std::string, std::string> ParseTypeOption(const std::string& type_text) {
  const auto eq = type_text.rfind('=');
  if (eq == std::string::npos || eq == 0)
    throw BadUsage("--type wants COLUMN=TYPE, got " + type_text);
  return {type_text.substr(0, eq), type_text.substr(eq + 1)};
}

Options ParseArgs(const std::vector<std::string>& args) {
  // getopt_long wants a mutable argv with the program name first and a null pointer last. The
  // pointers point into argv_text's strings, so argv_text must not change while argv is in use.
  std::vector<std::string> argv_text = {"mdbwrite"};
  argv_text.insert(argv_text.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : argv_text) argv.push_back(a.data());
  argv.push_back(nullptr);
  // argc counts the strings but not the terminating null pointer.
  const int argc = static_cast<int>(argv_text.size());

  // Numbered from 256 so that none of them can equal a short option character.
  enum LongOnly {
    kOverwrite = 256,
    kTable,
    kType,
    kGenerate,
    kCodeTable,
    kEncoding,
    kFormat,
    kColumn,
    kNoFillJx,
    kRefillJx
  };
  static const option kOptions[] = {{"help", no_argument, nullptr, 'h'},
                                    {"overwrite", no_argument, nullptr, kOverwrite},
                                    {"table", required_argument, nullptr, kTable},
                                    {"type", required_argument, nullptr, kType},
                                    {"generate-babm", required_argument, nullptr, kGenerate},
                                    {"code-table", no_argument, nullptr, kCodeTable},
                                    {"encoding", required_argument, nullptr, kEncoding},
                                    {"format", required_argument, nullptr, kFormat},
                                    {"column", required_argument, nullptr, kColumn},
                                    {"no-fill-jx", no_argument, nullptr, kNoFillJx},
                                    {"refill-jx", no_argument, nullptr, kRefillJx},
                                    {nullptr, 0, nullptr, 0}};
  optind = 0;  // start afresh, so Run can be called again in one process
  opterr = 0;  // faults are reported below, in this program's words
  Options o;
  // The leading ':' in the option string makes getopt_long return ':' for a missing value instead
  // of '?', which lets the two faults be told apart.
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
      case kColumn:
        o.columns.push_back(ParseColumnOption(optarg));
        break;
      case kNoFillJx:
        o.jx_fill = JxFill::kOff;
        ++o.jx_fill_options;
        break;
      case kRefillJx:
        o.jx_fill = JxFill::kAll;
        ++o.jx_fill_options;
        break;
      case ':':
        // optind has moved past the option, so argv[optind - 1] is the option that lacks its
        // value.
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

// The checks run in this order, so with several faults the positional count is the one reported
// first.
void CheckUsage(const Options& o) {
  const bool generate = o.generate.has_value();
  // --generate-babm takes only OUTPUT.mdb; every other form takes INPUT.csv and OUTPUT.mdb.
  if (o.positional.size() != (generate ? 1u : 2u)) {
    throw BadUsage(generate ? "--generate-babm wants one OUTPUT.mdb"
                            : "wants INPUT.csv and OUTPUT.mdb");
  }
  if (generate && (!o.table.empty() || !o.types.empty() || o.code_table))
    throw BadUsage("--generate-babm takes neither --table, --type nor --code-table");
  if (o.code_table && (!o.table.empty() || !o.types.empty()))
    throw BadUsage("--code-table takes neither --table nor --type");
  if (!o.code_table && (!o.columns.empty() || o.jx_fill_options > 0))
    throw BadUsage("--column, --no-fill-jx and --refill-jx go with --code-table");
  if (o.jx_fill_options > 1) throw BadUsage("--no-fill-jx and --refill-jx exclude each other");
  std::set<std::string> named;
  // set::insert returns false as its second member for a name already present, which marks a
  // repeated --column.
  for (const auto& [column, header] : o.columns)
    if (!named.insert(column).second) throw BadUsage("--column names " + column + " twice");
  // Only applied when --column is used; without it, the header's own names are checked for bm and
  // name1 when the CSV is read.
  for (const char* needed : {"bm", "name1"}) {
    if (!o.columns.empty() && !named.count(needed)) {
      throw BadUsage(std::string("with --column, name bm and name1 too: --column ") + needed +
                     "=HEADER is missing");
    }
  }
  // A plain CSV table has no default name.
  if (!generate && !o.code_table && o.table.empty())
    throw BadUsage("--table NAME or --code-table is required");
}

// from_chars rejects a sign, leading spaces and out-of-range values, and the end check rejects
// trailing text such as "10k". The empty check catches "" before anything else. The Input has no
// file and no line map, so a cell fault during the write is reported without a CSV place.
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
  // Header order is kept. An empty or repeated name is rejected, with the header's line.
  std::vector<jet4::Column> columns;
  std::set<std::string> seen;
  for (const CsvField& f : header.fields) {
    if (f.text.empty()) throw InputError{f.line, "empty column name in the header"};
    if (!seen.insert(f.text).second)
      throw InputError{f.line, "column " + f.text + " appears twice in the header"};
    // Every column starts as text(255); ApplyTypes may then replace its type and size.
    columns.push_back(jet4::Column{f.text, jet4::ColumnType::Text, 255});
  }
  return columns;
}

void ApplyTypes(const std::vector<std::pair<std::string, std::string>>& types,
                std::vector<jet4::Column>& columns) {
  // Applied in the order given, so a second --type for the same column overrides the first.
  for (const auto& [name, type_text] : types) {
    const auto it = std::find_if(columns.begin(), columns.end(),
                                 [&](const jet4::Column& c) { return c.name == name; });
    if (it == columns.end())
      throw Fault(2, "unknown --type column " + name + " (not in the header)");
    // Only the type and size are taken from the parsed column; the name stays the header's.
    const auto column = ParseColumnType(type_text);
    if (!column) throw Fault(2, "unknown type " + type_text + " for column " + name);
    it->type = column->type;
    it->size = column->size;
  }
}

// Fills jx as the options say, telling on err what the fill could not read.
void FillJxColumn(const Options& o, std::string_view text, const std::vector<CsvRecord>& records,
                  std::size_t name_column, Input& input, std::ostream& err) {
  // Returns before loading the readings file when WantsReadings says that this table and fill mode
  // need no readings.
  if (!WantsReadings(input.table, o.jx_fill)) return;
  std::optional<initials::Readings> readings;
  try {
    // A readings file that cannot be loaded fails the run with status 1, and the message names
    // --no-fill-jx as the way round it.
    readings = LoadReadings(ReadingsPaths());
  } catch (const std::runtime_error& e) {
    throw Fault(1, std::string("cannot fill jx: ") + e.what() +
                       "; --no-fill-jx writes the table without filling it");
  }
  const JxFillResult result = FillJx(input.table, o.jx_fill, *readings);
  for (const JxNote& note : result.notes) {
    // records[0] is the header, so table row r is read from records[r + 1]. name_column is the CSV
    // column that AddCodeTableRows reported for name1.
    const CsvField& name = records[note.row + 1].fields[name_column];
    const CsvPlace at = PlaceInField(text, name, note.name_index.value_or(0));
    // Without a name index only the line is printed, since a column of 0 is dropped from the
    // message.
    err << InputFault(input.file, at.line, note.name_index ? at.column : 0, note.message).message;
  }
  // Once the readings are loaded, this summary is printed even when no row was filled ("0 rows").
  err << "mdbwrite: filled jx from name1 in " << result.filled
      << (result.filled == 1 ? " row" : " rows");
  if (result.unread_rows > 0) {
    err << "; " << result.unread_rows << " of them with characters that give no initial (above)";
  }
  err << "\n";
}

// Returns the table with its rows, and the line map that Write uses for cell faults. A file that
// cannot be read fails with status 1 and the platform's message.
Input CsvInput(const Options& o, std::ostream& err) {
  Input input;
  input.file = o.positional.front();
  input.table.name = o.code_table ? kCodeTableName : o.table;
  std::string fault;
  const std::optional<std::string> bytes = platform::ReadWholeFile(input.file, &fault);
  if (!bytes) throw Fault(1, fault);
  try {
    // records refer to text by offset, and FillJxColumn reads text again to place its notes, so
    // text must stay alive until then.
    const std::string text = CsvTextAsUtf8(*bytes, o.encoding);
    const std::vector<CsvRecord> records = ParseCsv(text);
    // An empty file parses to no records at all, and so has no header.
    if (records.empty()) throw InputError{1, "no header row"};
    if (o.code_table) {
      const std::size_t name_column = AddCodeTableRows(records, o.columns, input);
      FillJxColumn(o, text, records, name_column, input, err);
    } else {
      input.table.columns = ColumnsFromHeader(records.front());
      ApplyTypes(o.types, input.table.columns);
      ColumnSources sources;
      // A plain table takes each of its columns from the CSV column at the same place.
      for (std::size_t c = 0; c < input.table.columns.size(); ++c) sources.push_back(c);
      AddRows(records, sources, input);
    }
  } catch (const CsvError& e) {
    throw InputFault(input.file, e.line(), e.column(), e.what());
  } catch (const InputError& e) {
    throw InputFault(input.file, e.line, 0, e.message);
  }
  return input;
}

// input is taken by value and its table moved out, so input.file and input.lines are still there
// to map a faulty cell back to its CSV line.
void Write(Input input, const std::string& output, jet4::FileFormat format) {
  std::vector<jet4::Table> tables;
  tables.push_back(std::move(input.table));  // moved, not copied: it holds every row
  try {
    jet4::WriteDatabase(output, tables, format);
  } catch (const jet4::CellError& e) {
    // A cell is mapped to its CSV line only when that row is in the line map; generated input has
    // an empty map and falls through to the plain message.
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

// bad_alloc is caught before std::exception because it derives from it. Otherwise the memory
// message would never be printed.
int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  try {
    const Options o = ParseArgs(args);
    if (o.help) {
      out << kUsage;
      return 0;
    }
    CheckUsage(o);
    // OUTPUT.mdb is the last operand in every form that CheckUsage accepts.
    const std::string& output = o.positional.back();
    // Checked before any input is read, so a large CSV is not processed only to fail here.
    if (!o.overwrite && platform::Exists(output))
      throw Fault(1, output + " already exists (use --overwrite to replace it)");
    Write(o.generate ? GeneratedInput(*o.generate) : CsvInput(o, err), output, o.format);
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
