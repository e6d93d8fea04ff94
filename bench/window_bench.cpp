// Our window against its yardsticks, on generated code tables; prints, asserts
// nothing. Every window is a fresh process exec'd from here (zelvaro_window,
// window_yardstick, load_yardstick, beside this program), and the runs of a
// comparison are taken in turn, so a drift in the machine's speed hits both
// sides alike. Our window opens the db1.mdb beside itself, as users run it, so
// it and its driver host are copied into each table's folder and run there.
// Needs a display the platform plugin can use.
//
//   visible:  exec until the window's first frame is out, ours against the
//             window yardstick (our window's shell with no database)
//   load:     exec until the last row is in the list's model, ours against
//             the load yardstick's exec until its thread kept the last row
//   stall:    the window thread's longest stall from its first tick until our
//             last row, ours against the window yardstick over the same span
//   peak RSS: ours (the program, and with its driver host) against the load
//             yardstick's
// Then the two searches, against a bare fetch loop on a warm connection.
//
// usage: window_bench SMALL MIDDLE LARGE SEARCH_TEXT [--runs N]
// where each table is a db1.mdb in a folder of its own.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "bench/bare_odbc.h"
#include "bench/sent_statement.h"
#include "bench/spread.h"
#include "bench/window_meters.h"
#include "lookup/statements.h"
#include "text/text.h"

namespace {

using Figures = std::map<std::string, double>;

namespace fs = std::filesystem;

fs::path ProgramDirectory() { return fs::read_symlink("/proc/self/exe").parent_path(); }

// A yardstick beside this program.
std::string Yardstick(const char* name) { return ProgramDirectory() / name; }

// Our window, copied beside table.
std::string Ours(const std::string& table) {
  return fs::path(table).parent_path() / "zelvaro_window";
}

// Copies our window and its driver host beside table, which must be a db1.mdb.
bool PlaceOursBeside(const std::string& table) {
  if (fs::path(table).filename() != "db1.mdb") {
    std::fprintf(stderr, "%s: the program opens a db1.mdb only\n", table.c_str());
    return false;
  }
  std::error_code error;
  for (const char* program : {"zelvaro_window", "zelvaro-driver-host"}) {
    fs::copy_file(ProgramDirectory() / program, fs::path(table).parent_path() / program,
                  fs::copy_options::overwrite_existing, error);
    if (error) {
      std::fprintf(stderr, "cannot copy %s beside %s: %s\n", program, table.c_str(),
                   error.message().c_str());
      return false;
    }
  }
  return true;
}

// Runs a program and reads the "key value" lines it prints.
std::optional<Figures> Spawn(const std::string& path, const std::vector<std::string>& args) {
  const std::string program = fs::path(path).filename();
  int out[2];
  if (pipe(out) != 0) return std::nullopt;
  const pid_t pid = fork();
  if (pid < 0) return std::nullopt;
  if (pid == 0) {
    dup2(out[1], STDOUT_FILENO);
    close(out[0]);
    close(out[1]);
    std::vector<char*> argv{const_cast<char*>(path.c_str())};
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    // Taken as late as possible: the child's clock starts at its exec.
    setenv("ZELVARO_BENCH_EXEC_NS", std::to_string(bench::NowNs()).c_str(), 1);
    execv(path.c_str(), argv.data());
    _exit(127);
  }
  close(out[1]);
  std::string text;
  char buffer[4096];
  ssize_t n;
  while ((n = read(out[0], buffer, sizeof buffer)) > 0)
    text.append(buffer, static_cast<std::size_t>(n));
  close(out[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "%s failed (status %d)\n", program.c_str(), status);
    return std::nullopt;
  }
  Figures figures;
  char key[64];
  long long value;
  const char* p = text.c_str();
  int used = 0;
  while (std::sscanf(p, "%63s %lld\n%n", key, &value, &used) == 2) {
    figures[key] = static_cast<double>(value);
    p += used;
  }
  return figures;
}

double Get(const Figures& f, const char* key) {
  const auto it = f.find(key);
  return it == f.end() ? -1 : it->second;
}

double Ms(double ns) { return ns / 1e6; }
double Mb(double kb) { return kb / 1024; }

void PrintSpread(const char* what, const std::vector<double>& values, const char* unit,
                 const char* target) {
  const bench::Spread s = bench::SpreadOf(values);
  std::printf("  %-44s %8.2f%s  (%.2f-%.2f)  %s\n", what, s.median, unit, s.low, s.high, target);
}

// One comparison run in turn: ours, the window yardstick over our load's span,
// and, when asked, the load yardstick.
struct Turn {
  Figures ours, window, load;
};

std::optional<Turn> TakeTurn(const std::string& table, std::size_t rows, bool with_load) {
  Turn turn;
  auto ours = Spawn(Ours(table), {std::to_string(rows)});
  if (!ours) return std::nullopt;
  turn.ours = *ours;
  auto window = Spawn(Yardstick("window_yardstick"),
                      {std::to_string(static_cast<long long>(Get(*ours, "load_end_ns")))});
  if (!window) return std::nullopt;
  turn.window = *window;
  if (with_load) {
    auto load = Spawn(Yardstick("load_yardstick"), {table});
    if (!load) return std::nullopt;
    if (Get(*load, "rows") != static_cast<double>(rows)) {
      std::fprintf(stderr, "the load yardstick kept %.0f rows, not %zu\n", Get(*load, "rows"),
                   rows);
      return std::nullopt;
    }
    turn.load = *load;
  }
  return turn;
}

bool Compare(const std::string& table, std::size_t rows, int runs, bool with_load) {
  std::printf("\n%s, %zu rows; ours, window yardstick%s in turn\n", table.c_str(), rows,
              with_load ? ", load yardstick" : "");
  std::printf("%-4s %17s %6s %17s %6s %17s %6s %15s %13s\n", "run", "visible ms", "ratio",
              "load end ms", "ratio", "stall ms", "diff", "peak RSS MB", "ratio");
  std::printf("%-4s %17s %6s %17s %6s %17s %6s %15s %13s\n", "", "ours / window", "", "ours / load",
              "", "ours / window", "ms", "ours+host/load", "ours, +host");
  std::vector<double> visible, visible_ratio, load_end, load_ratio, stall, stall_diff, rss,
      rss_ratio, rss_with_host_ratio;
  for (int r = 0; r < runs; ++r) {
    const std::optional<Turn> t = TakeTurn(table, rows, with_load);
    if (!t) return false;
    const double ours_visible = Ms(Get(t->ours, "frame_ns"));
    const double window_visible = Ms(Get(t->window, "frame_ns"));
    const double ours_stall = Ms(Get(t->ours, "stall_ns"));
    const double window_stall = Ms(Get(t->window, "stall_ns"));
    visible.push_back(ours_visible);
    visible_ratio.push_back(ours_visible / window_visible);
    stall.push_back(ours_stall);
    stall_diff.push_back(ours_stall - window_stall);
    std::printf("%-4d %8.1f %8.1f %6.2f", r + 1, ours_visible, window_visible,
                visible_ratio.back());
    const double ours_end = Ms(Get(t->ours, "load_end_ns"));
    if (with_load) {
      const double load_end_yardstick = Ms(Get(t->load, "load_end_ns"));
      const double ours_rss = Mb(Get(t->ours, "peak_rss_kb"));
      const double host_rss = Mb(Get(t->ours, "child_peak_rss_kb"));
      const double load_rss = Mb(Get(t->load, "peak_rss_kb"));
      load_end.push_back(ours_end);
      load_ratio.push_back(ours_end / load_end_yardstick);
      rss.push_back(ours_rss + host_rss);
      rss_ratio.push_back(ours_rss / load_rss);
      rss_with_host_ratio.push_back((ours_rss + host_rss) / load_rss);
      std::printf(" %8.1f %8.1f %6.2f", ours_end, load_end_yardstick, load_ratio.back());
      std::printf(" %8.1f %8.1f %6.1f", ours_stall, window_stall, stall_diff.back());
      std::printf(" %7.1f %7.1f %6.2f %6.2f\n", ours_rss + host_rss, load_rss, rss_ratio.back(),
                  rss_with_host_ratio.back());
    } else {
      std::printf(" %8.1f %8s %6s %8.1f %8.1f %6.1f\n", ours_end, "", "", ours_stall, window_stall,
                  stall_diff.back());
    }
  }
  std::printf("summary, medians of %d (lowest-highest):\n", runs);
  PrintSpread("ours, exec -> first frame out", visible, " ms", "");
  PrintSpread("  ratio to the window yardstick", visible_ratio, "x", "target <= 1.10");
  PrintSpread("ours, longest stall until the last row", stall, " ms", "");
  PrintSpread("  minus the window yardstick's over that span", stall_diff, " ms", "target <= 4");
  if (with_load) {
    PrintSpread("ours, exec -> last row in the model", load_end, " ms", "");
    PrintSpread("  ratio to the load yardstick's last row", load_ratio, "x", "target <= 1.20");
    PrintSpread("ours, peak RSS, program + driver host", rss, " MB", "");
    PrintSpread("  program alone, ratio to the load yardstick", rss_ratio, "x", "");
    PrintSpread("  with the host, ratio to the load yardstick", rss_with_host_ratio, "x",
                "target <= 1.5 (at 40,000 rows)");
  }
  return true;
}

// The searches, on a table already listed whole, against the same statement
// in a bare fetch loop on a connection that is open already, as the window's is.
bool CompareSearches(const std::string& table, std::size_t rows, const std::string& search_utf8,
                     int runs) {
  bench::BareOdbc bare;
  if (!bare.Connect(table)) return false;
  const std::optional<std::string> statement =
      bench::SentSearchStatementUtf8(text::FromUtf8(search_utf8));
  if (!statement) {
    std::fprintf(stderr, "the bench searches texts without a quote or _\n");
    return false;
  }
  std::vector<double> bare_ms;
  std::size_t hits = 0;
  for (int i = 0; i < 5; ++i) {
    const std::int64_t start = bench::NowNs();
    hits = bare.Fetch(*statement).value_or(0);
    bare_ms.push_back(Ms(static_cast<double>(bench::NowNs() - start)));
  }
  const double bare_median = bench::SpreadOf(bare_ms).median;
  std::printf("\nsearches for \"%s\" in %s: %zu rows; bare loop %.1f ms (median of 5)\n",
              search_utf8.c_str(), table.c_str(), hits, bare_median);
  std::vector<double> enter, button, stall;
  for (int r = 0; r < runs; ++r) {
    const auto f = Spawn(Ours(table), {std::to_string(rows), search_utf8, std::to_string(hits)});
    if (!f) return false;
    enter.push_back(Ms(Get(*f, "enter_ns")) / bare_median);
    button.push_back(Ms(Get(*f, "button_ns")) / bare_median);
    stall.push_back(Ms(Get(*f, "button_stall_ns")));
  }
  PrintSpread("Enter search, ratio to the bare loop", enter, "x", "");
  PrintSpread("button search, ratio to the bare loop", button, "x", "");
  PrintSpread("longest stall during the button search", stall, " ms", "");
  return true;
}

std::optional<std::size_t> CountRows(const std::string& table) {
  bench::BareOdbc bare;
  if (!bare.Connect(table)) return std::nullopt;
  return bare.Fetch(text::ToUtf8(lookup::LoadAllStatement()));
}

int Usage() {
  std::fprintf(stderr,
               "usage: window_bench SMALL MIDDLE LARGE SEARCH_TEXT [--runs N]\n"
               "where each table is a db1.mdb in a folder of its own\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> positional;
  int runs = 9;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--runs" && i + 1 < argc) {
      runs = std::max(1, std::atoi(argv[++i]));
    } else {
      positional.push_back(a);
    }
  }
  if (positional.size() != 4) return Usage();
  const std::vector<std::string> tables(positional.begin(), positional.begin() + 3);
  std::vector<std::size_t> rows;
  for (const std::string& table : tables) {
    if (!PlaceOursBeside(table)) return 1;
    const std::optional<std::size_t> count = CountRows(table);
    if (!count) {
      std::fprintf(stderr, "the bare unixODBC loop could not read %s\n", table.c_str());
      return 1;
    }
    rows.push_back(*count);
  }
  if (!Compare(tables[0], rows[0], runs, false) || !Compare(tables[1], rows[1], runs, true) ||
      !Compare(tables[2], rows[2], runs, true) ||
      !CompareSearches(tables[1], rows[1], positional[3], runs)) {
    return 1;
  }
  return 0;
}
