// Load-all and search through the loader, against a bare unixODBC fetch loop
// of the same statement on the same file. Prints ratios; asserts nothing.
//
// usage: lookup_bench FILE.mdb SEARCH_TEXT... | lookup_bench FILE.mdb --load-all-only
#include <sched.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "bench/bare_odbc.h"
#include "bench/sent_statement.h"
#include "bench/spread.h"
#include "codedb/codedb.h"
#include "lookup/loader.h"
#include "lookup/result_store.h"
#include "lookup/statements.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(const std::function<void()>& work) {
  const auto start = Clock::now();
  work();
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// Runs of each side, taken in turn; their median is quoted.
constexpr int kRunsEach = 7;

long PeakRssKb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// Where processors differ in speed from moment to moment, which side landed on
// the slower one decided the ratio. So the driver's side of both (the bare
// loop; the driver host, which takes this thread's mask when it starts) keeps
// to one processor, and the loader's own side to another beside it, as on any
// machine with two.
struct Processors {
  int driver = -1;
  int loader = -1;
};

Processors ChooseProcessors() {
  cpu_set_t allowed;
  if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) return {};
  Processors chosen;
  chosen.driver = sched_getcpu();
  for (int cpu = 0; cpu < CPU_SETSIZE && chosen.loader < 0; ++cpu) {
    if (CPU_ISSET(cpu, &allowed) && cpu != chosen.driver) chosen.loader = cpu;
  }
  return chosen.loader < 0 ? Processors{} : chosen;
}

// Keeps the calling thread to `cpu`; a negative one leaves it be.
void KeepTo(int cpu) {
  if (cpu < 0) return;
  cpu_set_t set;
  CPU_ZERO(&set);
  CPU_SET(cpu, &set);
  sched_setaffinity(0, sizeof set, &set);
}

// False when the two listed different numbers of rows: then the bare loop ran
// another statement than the program, and the ratio means nothing.
bool Compare(const char* what, const Processors& processors, bench::BareOdbc& bare,
             const std::string& statement_utf8, const std::function<void()>& ours,
             std::size_t (*rows_listed)()) {
  std::vector<double> bare_times, our_times;
  std::size_t bare_rows = 0;
  for (int i = 0; i < kRunsEach; ++i) {
    KeepTo(processors.driver);
    bare_times.push_back(Seconds([&] { bare_rows = bare.Fetch(statement_utf8).value_or(0); }));
    KeepTo(processors.loader);
    our_times.push_back(Seconds(ours));
  }
  const double bare_s = bench::SpreadOf(bare_times).median;
  const double our_s = bench::SpreadOf(our_times).median;
  std::printf("%-9s rows %zu (bare %zu)  bare loop %.3f s  loader %.3f s  ratio %.2f\n", what,
              rows_listed(), bare_rows, bare_s, our_s, our_s / bare_s);
  if (rows_listed() == bare_rows) return true;
  std::fprintf(stderr, "%s: the bare loop and the loader listed different rows\n", what);
  return false;
}

lookup::ResultStore* g_store = nullptr;
std::size_t ListedRows() { return g_store->RowCount(); }

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s FILE.mdb SEARCH_TEXT... | %s FILE.mdb --load-all-only\n",
                 argv[0], argv[0]);
    return 2;
  }
  const std::string path = argv[1];
  const bool load_all_only = std::string(argv[2]) == "--load-all-only";
  const Processors processors = ChooseProcessors();
  if (processors.loader < 0) {
    std::printf("one processor: the driver's side and the loader's share it\n");
  } else {
    std::printf("the driver's side on processor %d, the loader's on %d\n", processors.driver,
                processors.loader);
  }
  KeepTo(processors.driver);

  codedb::CodeDatabase db;
  if (!db.OpenAccessFile(text::FromUtf8(path), true, true)) {
    std::fprintf(stderr, "cannot open %s: %s\n", path.c_str(),
                 text::ToUtf8(db.LastError()).c_str());
    return 1;
  }
  lookup::ResultStore store;
  g_store = &store;

  if (load_all_only) {
    KeepTo(processors.loader);
    const double seconds = Seconds([&] { lookup::LoadAll(db, *store.BeginRun()); });
    std::printf("load-all  rows %zu  %.3f s  peak RSS %.1f MB\n", store.RowCount(), seconds,
                PeakRssKb() / 1024.0);
    return 0;
  }

  bench::BareOdbc bare;
  if (!bare.Connect(path)) {
    std::fprintf(stderr, "bare connection to %s failed\n", path.c_str());
    return 1;
  }
  if (!Compare(
          "load-all", processors, bare, text::ToUtf8(lookup::LoadAllStatement()),
          [&] { lookup::LoadAll(db, *store.BeginRun()); }, ListedRows)) {
    return 1;
  }
  for (int i = 2; i < argc; ++i) {
    const text::Text search_text = text::FromUtf8(argv[i]);
    // The bare loop runs what the program sends this driver, not what it writes.
    const std::optional<std::string> sent = bench::SentSearchStatementUtf8(search_text);
    if (!sent) {
      std::fprintf(stderr, "search %s: the bench searches texts without a quote or _\n", argv[i]);
      return 2;
    }
    std::printf("search %s: %s\n", argv[i], sent->c_str());
    lookup::FixedSearchText text(search_text);
    if (!Compare(
            "search", processors, bare, *sent,
            [&] { lookup::Search(db, *store.BeginRun(), text); }, ListedRows)) {
      return 1;
    }
  }
  std::printf("peak RSS %.1f MB\n", PeakRssKb() / 1024.0);
  return 0;
}
