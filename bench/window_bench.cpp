// The window against generated code tables: start-up, the load-all and the two
// searches as the window's own thread sees them, each against a bare unixODBC
// fetch loop of the same statement in the same run. Prints; asserts nothing.
//
// Every window measurement runs in a fresh child process (this program again,
// exec'd), so start-up and peak memory are those of a process that does
// nothing but the window. Needs a display the platform plugin can use.
//
// usage: window_bench TABLE.mdb SEARCH_TEXT [LARGE_TABLE.mdb] [--runs N]
#include <sched.h>
#include <sys/resource.h>
#include <sys/sysinfo.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QWindow>

#include "bench/bare_odbc.h"
#include "bench/sent_statement.h"
#include "lookup/loader.h"
#include "lookup/statements.h"
#include "lookup/worker.h"
#include "text/text.h"
#include "ui/mainwindow.h"
#include "ui/qt_text.h"
#include "ui/result_model.h"
#include "ui/runtime_error_box.h"
#include "ui/search_box.h"

namespace {

constexpr const char* kExecTimeVariable = "ZELVARO_BENCH_EXEC_NS";

std::int64_t NowNs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return std::int64_t{ts.tv_sec} * 1'000'000'000 + ts.tv_nsec;
}

double Ms(std::int64_t ns) { return ns / 1e6; }

double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// ---------------------------------------------------------------------------
// The reference: the driver's own fetch loop, keeping nothing.

struct BareTiming {
  std::size_t rows = 0;
  double seconds = 0;  // median
};

// The load-all in the parent, connected once: fetches only, with the driver warm.
std::optional<double> WarmBareLoadAll(const std::string& path, int repeats) {
  bench::BareOdbc bare;
  if (!bare.Connect(path)) return std::nullopt;
  std::vector<double> times;
  for (int i = 0; i < repeats; ++i) {
    const std::int64_t start = NowNs();
    if (!bare.Fetch(text::ToUtf8(lookup::LoadAllStatement()))) return std::nullopt;
    times.push_back((NowNs() - start) / 1e9);
  }
  return Median(times);
}

// A search as the window does it: on a connection that is already open.
std::optional<BareTiming> BareSearch(const std::string& path, const text::Text& text, int repeats) {
  bench::BareOdbc bare;
  if (!bare.Connect(path)) return std::nullopt;
  const std::string statement = bench::SentSearchStatementUtf8(text);
  BareTiming result;
  std::vector<double> times;
  for (int i = 0; i < repeats; ++i) {
    const std::int64_t start = NowNs();
    const auto rows = bare.Fetch(statement);
    if (!rows) return std::nullopt;
    times.push_back((NowNs() - start) / 1e9);
    result.rows = *rows;
  }
  result.seconds = Median(times);
  return result;
}

// ---------------------------------------------------------------------------
// The child: one window, measured from inside its own thread.

// The largest gap between ticks of a 1 ms timer on the window's thread.
class StallMeter : public QObject {
 public:
  StallMeter() {
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setInterval(1);
    QObject::connect(&timer_, &QTimer::timeout, this, [this] {
      const std::int64_t now = NowNs();
      if (last_ != 0) {
        longest_ = std::max(longest_, now - last_);
        if (mark_ != 0 && last_ >= mark_)
          longest_after_mark_ = std::max(longest_after_mark_, now - last_);
      }
      last_ = now;
    });
    timer_.start();
  }
  // Forgets what came before; the next gap counts from now.
  void Restart() {
    longest_ = 0;
    last_ = NowNs();
  }
  // Counts from the first tick, once the event loop runs.
  void RestartAtNextTick() {
    longest_ = 0;
    last_ = 0;
  }
  std::int64_t Longest() const { return longest_; }
  // Gaps that began after Mark(), so a one-off cost before it can be told apart.
  void Mark(std::int64_t at) {
    if (mark_ == 0) mark_ = at;
  }
  std::int64_t LongestAfterMark() const { return longest_after_mark_; }

 private:
  QTimer timer_;
  std::int64_t last_ = 0;
  std::int64_t longest_ = 0;
  std::int64_t mark_ = 0;
  std::int64_t longest_after_mark_ = 0;
};

// The first time the window's native window is exposed and the first time the
// window itself is painted; marks the stall meter at that paint.
class ShowWatcher : public QObject {
 public:
  ShowWatcher(ui::MainWindow* window, StallMeter* meter) : window_(window), meter_(meter) {}
  std::int64_t exposed_ns = 0;
  std::int64_t painted_ns = 0;

 protected:
  bool eventFilter(QObject* object, QEvent* event) override {
    if (exposed_ns == 0 && event->type() == QEvent::Expose && object == window_->windowHandle() &&
        window_->windowHandle()->isExposed()) {
      exposed_ns = NowNs();
    }
    if (painted_ns == 0 && event->type() == QEvent::Paint && object == window_) {
      painted_ns = NowNs();
      meter_->Mark(painted_ns);
    }
    return false;
  }

 private:
  ui::MainWindow* window_;
  StallMeter* meter_;
};

struct ChildArgs {
  bool load_only = false;
  std::string path;
  std::size_t load_rows = 0;
  text::Text search_text;
  std::size_t search_rows = 0;
};

// Runs the load-all, then an Enter search and a button search, one after the
// other, each once the one before has fully reached the list.
class ChildDriver : public QObject {
 public:
  ChildDriver(ChildArgs args, ui::MainWindow* window, StallMeter* meter, ShowWatcher* shown,
              std::int64_t exec_ns)
      : args_(std::move(args)), window_(window), meter_(meter), shown_(shown), exec_ns_(exec_ns) {
    ui::ResultModel* model = window_->Results();
    QObject::connect(model, &QAbstractItemModel::modelReset, this, [this] {
      reset_seen_ = true;
      Check();
    });
    QObject::connect(model, &QAbstractItemModel::rowsInserted, this, [this] { Check(); });
  }

  void StartLoad() {
    phase_ = Phase::Load;
    reset_seen_ = true;  // the list starts empty
    meter_->RestartAtNextTick();
    phase_start_ = NowNs();
    created_ns_ = phase_start_;
    window_->Created();
    window_->show();
    window_->SearchBox()->setFocus();
  }

 private:
  enum class Phase { Load, Enter, Button, Done };

  void Check() {
    ui::ResultModel* model = window_->Results();
    const std::size_t want = phase_ == Phase::Load ? args_.load_rows : args_.search_rows;
    if (phase_ == Phase::Done || !reset_seen_ ||
        static_cast<std::size_t>(model->rowCount()) != want || !model->UpToDate()) {
      return;
    }
    const std::int64_t now = NowNs();
    switch (phase_) {
      case Phase::Load:
        Put("load_ns", now - phase_start_);
        Put("load_stall_ns", meter_->Longest());
        Put("load_stall_after_paint_ns", meter_->LongestAfterMark());
        if (args_.load_only) return Finish();
        return WhenIdle([this] { StartEnter(); });
      case Phase::Enter:
        Put("enter_ns", now - phase_start_);
        return WhenIdle([this] { StartButton(); });
      case Phase::Button:
        Put("button_ns", now - phase_start_);
        Put("button_stall_ns", meter_->Longest());
        return Finish();
      case Phase::Done:
        return;
    }
  }

  // After the worker that filled the list has returned, so runs never overlap.
  void WhenIdle(std::function<void()> next) {
    if (window_->RunningWorkers() == 0) {
      QTimer::singleShot(0, this, std::move(next));
    } else {
      QTimer::singleShot(1, this,
                         [this, next = std::move(next)]() mutable { WhenIdle(std::move(next)); });
    }
  }

  void StartEnter() {
    window_->SearchBox()->setText(ui::ToQString(args_.search_text));
    phase_ = Phase::Enter;
    reset_seen_ = false;
    phase_start_ = NowNs();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QApplication::sendEvent(window_->SearchBox(), &press);
  }

  void StartButton() {
    phase_ = Phase::Button;
    reset_seen_ = false;
    meter_->Restart();
    phase_start_ = NowNs();
    window_->QueryButton()->click();
  }

  void Put(const char* key, std::int64_t value) {
    std::printf("%s %lld\n", key, static_cast<long long>(value));
  }

  void Finish() {
    phase_ = Phase::Done;
    Put("created_ns", created_ns_ - exec_ns_);
    if (shown_->exposed_ns != 0) Put("exposed_ns", shown_->exposed_ns - exec_ns_);
    if (shown_->painted_ns != 0) Put("painted_ns", shown_->painted_ns - exec_ns_);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    Put("peak_rss_kb", usage.ru_maxrss);
    std::fflush(nullptr);
    // Like the program itself: a worker may still be closing its recordset.
    std::_Exit(0);
  }

  ChildArgs args_;
  ui::MainWindow* window_;
  StallMeter* meter_;
  ShowWatcher* shown_;
  std::int64_t exec_ns_;
  Phase phase_ = Phase::Load;
  bool reset_seen_ = false;
  std::int64_t phase_start_ = 0;
  std::int64_t created_ns_ = 0;
};

// With a cpu number (not -1), pinned to that cpu.
int RunBareChild(const std::string& path, int cpu) {
  if (cpu >= 0) {
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(cpu, &set);
    if (sched_setaffinity(0, sizeof set, &set) != 0) return 1;
  }
  const std::int64_t start = NowNs();
  bench::BareOdbc bare;
  if (!bare.Connect(path)) return 1;
  const auto rows = bare.Fetch(text::ToUtf8(lookup::LoadAllStatement()));
  if (!rows) return 1;
  std::printf("bare_ns %lld\nrows %zu\n", static_cast<long long>(NowNs() - start), *rows);
  return 0;
}

int RunChild(char* program, const ChildArgs& args) {
  const char* exec_text = std::getenv(kExecTimeVariable);
  const std::int64_t exec_ns = exec_text ? std::strtoll(exec_text, nullptr, 10) : 0;

  int qt_argc = 1;
  char* qt_argv[] = {program, nullptr};
  // As the program does it.
  lookup::StartWorker(text::PrepareConversion);
  QApplication app(qt_argc, qt_argv);
  ui::InstallRuntimeErrorBox();

  // Never deleted, like the program's: the process ends without tearing down.
  auto* window = new ui::MainWindow(text::FromUtf8(args.path));
  auto* meter = new StallMeter;
  auto* shown = new ShowWatcher(window, meter);
  app.installEventFilter(shown);
  auto* driver = new ChildDriver(args, window, meter, shown, exec_ns);
  QTimer::singleShot(600'000, [] {
    std::fprintf(stderr, "child: the list never reached the expected rows\n");
    std::fflush(nullptr);
    std::_Exit(3);
  });
  driver->StartLoad();
  app.exec();
  return 1;  // Finish() ends the process
}

// ---------------------------------------------------------------------------
// The parent: starts children and reads what they print.

using Figures = std::map<std::string, double>;

std::optional<Figures> SpawnChild(const std::vector<std::string>& child_args) {
  int out[2];
  if (pipe(out) != 0) return std::nullopt;
  const pid_t pid = fork();
  if (pid < 0) return std::nullopt;
  if (pid == 0) {
    dup2(out[1], STDOUT_FILENO);
    close(out[0]);
    close(out[1]);
    std::vector<char*> argv;
    static const char kSelf[] = "/proc/self/exe";
    argv.push_back(const_cast<char*>(kSelf));
    for (const auto& a : child_args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    // Taken as late as possible: the child's clock starts at its exec.
    setenv(kExecTimeVariable, std::to_string(NowNs()).c_str(), 1);
    execv(kSelf, argv.data());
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
    std::fprintf(stderr, "child failed (status %d)\n", status);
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

// The load-all as the window does it, in a fresh process of its own: connect,
// which loads the driver there as in the window, then fetch every row.
std::optional<BareTiming> BareLoadAll(const std::string& path, int repeats) {
  BareTiming result;
  std::vector<double> times;
  for (int i = 0; i < repeats; ++i) {
    const auto f = SpawnChild({"--child", "bare", path});
    if (!f) return std::nullopt;
    times.push_back(Get(*f, "bare_ns") / 1e9);
    result.rows = static_cast<std::size_t>(Get(*f, "rows"));
  }
  result.seconds = Median(times);
  return result;
}

// The window's threads land on whichever cores the system picks, so its
// figures compare with the reference only where the cores run alike. Prints
// the bare load-all pinned to each core, and a warning when they differ.
void CompareCores(const std::string& path) {
  std::vector<double> per_cpu;
  for (int cpu = 0; cpu < get_nprocs(); ++cpu) {
    std::vector<double> times;
    for (int i = 0; i < 3; ++i) {
      const auto f = SpawnChild({"--child", "bare", path, std::to_string(cpu)});
      if (f) times.push_back(Get(*f, "bare_ns") / 1e6);
    }
    if (times.empty()) return;
    per_cpu.push_back(Median(times));
    std::printf("%s cpu %d %.1f ms", cpu == 0 ? "bare load-all pinned to:" : ",", cpu,
                per_cpu.back());
  }
  std::printf("\n");
  const auto [quickest, slowest] = std::minmax_element(per_cpu.begin(), per_cpu.end());
  if (*slowest > *quickest * 1.15) {
    std::printf(
        "WARNING: the cores run at different speeds; a window figure depends on where its "
        "threads land, so ratios below are not comparable run to run\n");
  }
}

double MedianOf(const std::vector<Figures>& runs, const char* key) {
  std::vector<double> values;
  for (const auto& f : runs) values.push_back(Get(f, key));
  return Median(values);
}

double MaxOf(const std::vector<Figures>& runs, const char* key) {
  double value = 0;
  for (const auto& f : runs) value = std::max(value, Get(f, key));
  return value;
}

int Usage(const char* program) {
  std::fprintf(stderr, "usage: %s TABLE.mdb SEARCH_TEXT [LARGE_TABLE.mdb] [--runs N]\n", program);
  return 2;
}

int RunParent(int argc, char** argv) {
  std::vector<std::string> positional;
  int runs = 3;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--runs" && i + 1 < argc) {
      runs = std::max(1, std::atoi(argv[++i]));
    } else {
      positional.push_back(a);
    }
  }
  if (positional.size() < 2 || positional.size() > 3) return Usage(argv[0]);
  const std::string table = positional[0];
  const std::string search_utf8 = positional[1];
  const text::Text search_text = text::FromUtf8(search_utf8);

  const auto bare_load = BareLoadAll(table, 5);
  const auto warm_load = WarmBareLoadAll(table, 5);
  const auto bare_search = BareSearch(table, search_text, 5);
  if (!bare_load || !warm_load || !bare_search) {
    std::fprintf(stderr, "the bare unixODBC loop could not read %s\n", table.c_str());
    return 1;
  }
  std::printf("table %s: %zu rows; \"%s\" matches %zu rows (%.1f %%)\n", table.c_str(),
              bare_load->rows, search_utf8.c_str(), bare_search->rows,
              100.0 * bare_search->rows / std::max<std::size_t>(1, bare_load->rows));
  CompareCores(table);
  std::printf(
      "bare unixODBC loop (median of 5): load-all %.1f ms in a fresh process, connect included "
      "(%.1f ms fetching on a warm connection); search %.1f ms\n",
      bare_load->seconds * 1e3, *warm_load * 1e3, bare_search->seconds * 1e3);

  std::vector<Figures> full;
  // "ld stall": longest gap of the window's thread from its first tick to the
  // last row; "post-paint": the same counting only gaps that began after the
  // window's first paint.
  std::printf("\n%-4s %8s %8s %9s %6s %9s %10s %8s %6s %8s %6s %9s %8s\n", "run", "exposed",
              "painted", "load-all", "ratio", "ld stall", "post-paint", "Enter", "ratio", "button",
              "ratio", "bt stall", "peakRSS");
  std::printf("%-4s %8s %8s %9s %6s %9s %10s %8s %6s %8s %6s %9s %8s\n", "", "ms", "ms", "ms", "",
              "ms", "ms", "ms", "", "ms", "", "ms", "MB");
  for (int r = 0; r < runs; ++r) {
    const auto f = SpawnChild({"--child", "full", table, std::to_string(bare_load->rows),
                               search_utf8, std::to_string(bare_search->rows)});
    if (!f) return 1;
    full.push_back(*f);
    std::printf("%-4d %8.1f %8.1f %9.1f %6.2f %9.1f %10.1f %8.1f %6.2f %8.1f %6.2f %9.1f %8.1f\n",
                r + 1, Ms(Get(*f, "exposed_ns")), Ms(Get(*f, "painted_ns")), Ms(Get(*f, "load_ns")),
                Get(*f, "load_ns") / 1e9 / bare_load->seconds, Ms(Get(*f, "load_stall_ns")),
                Ms(Get(*f, "load_stall_after_paint_ns")), Ms(Get(*f, "enter_ns")),
                Get(*f, "enter_ns") / 1e9 / bare_search->seconds, Ms(Get(*f, "button_ns")),
                Get(*f, "button_ns") / 1e9 / bare_search->seconds, Ms(Get(*f, "button_stall_ns")),
                Get(*f, "peak_rss_kb") / 1024.0);
  }
  std::printf("\nsummary, %zu rows (median of %d windows; stalls and RSS: worst):\n",
              bare_load->rows, runs);
  std::printf("  exec -> window exposed        %8.1f ms  (first paint %.1f ms)\n",
              Ms(MedianOf(full, "exposed_ns")), Ms(MedianOf(full, "painted_ns")));
  std::printf(
      "  load-all, last row in model   %8.1f ms  ratio to bare %.2f  (target <= 1.3; from "
      "Created(), "
      "%.1f ms after exec)\n",
      Ms(MedianOf(full, "load_ns")), MedianOf(full, "load_ns") / 1e9 / bare_load->seconds,
      Ms(MedianOf(full, "created_ns")));
  std::printf(
      "  longest stall during load     %8.1f ms  (target <= 16; after the first paint %.1f ms)\n",
      Ms(MaxOf(full, "load_stall_ns")), Ms(MaxOf(full, "load_stall_after_paint_ns")));
  std::printf("  peak RSS                      %8.1f MB  (target <= 60)\n",
              MaxOf(full, "peak_rss_kb") / 1024.0);
  std::printf("  Enter search, %zu rows       %8.1f ms  ratio to bare %.2f  (target <= 1.2)\n",
              bare_search->rows, Ms(MedianOf(full, "enter_ns")),
              MedianOf(full, "enter_ns") / 1e9 / bare_search->seconds);
  std::printf("  button search, %zu rows      %8.1f ms  ratio to bare %.2f  (target <= 1.2)\n",
              bare_search->rows, Ms(MedianOf(full, "button_ns")),
              MedianOf(full, "button_ns") / 1e9 / bare_search->seconds);
  std::printf("  longest stall, button search  %8.1f ms\n", Ms(MaxOf(full, "button_stall_ns")));

  if (positional.size() == 3) {
    const std::string large = positional[2];
    const auto bare_large = BareLoadAll(large, 3);
    if (!bare_large) {
      std::fprintf(stderr, "the bare unixODBC loop could not read %s\n", large.c_str());
      return 1;
    }
    std::printf("\ntable %s: %zu rows; bare load-all in a fresh process %.1f ms\n", large.c_str(),
                bare_large->rows, bare_large->seconds * 1e3);
    std::printf("%-4s %8s %8s %9s %6s %9s %10s %8s\n", "run", "exposed", "painted", "load-all",
                "ratio", "ld stall", "post-paint", "peakRSS");
    std::vector<Figures> large_runs;
    for (int r = 0; r < runs; ++r) {
      const auto f = SpawnChild({"--child", "load", large, std::to_string(bare_large->rows)});
      if (!f) return 1;
      large_runs.push_back(*f);
      std::printf("%-4d %8.1f %8.1f %9.1f %6.2f %9.1f %10.1f %8.1f\n", r + 1,
                  Ms(Get(*f, "exposed_ns")), Ms(Get(*f, "painted_ns")), Ms(Get(*f, "load_ns")),
                  Get(*f, "load_ns") / 1e9 / bare_large->seconds, Ms(Get(*f, "load_stall_ns")),
                  Ms(Get(*f, "load_stall_after_paint_ns")), Get(*f, "peak_rss_kb") / 1024.0);
    }
    std::printf(
        "\nsummary, %zu rows: exec -> window exposed %.1f ms (vs %.1f ms with %zu rows), "
        "longest stall during load %.1f ms\n",
        bare_large->rows, Ms(MedianOf(large_runs, "exposed_ns")), Ms(MedianOf(full, "exposed_ns")),
        bare_load->rows, Ms(MaxOf(large_runs, "load_stall_ns")));
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if ((argc == 4 || argc == 5) && std::strcmp(argv[1], "--child") == 0 &&
      std::strcmp(argv[2], "bare") == 0) {
    return RunBareChild(argv[3], argc == 5 ? std::atoi(argv[4]) : -1);
  }
  if (argc >= 5 && std::strcmp(argv[1], "--child") == 0) {
    ChildArgs args;
    args.load_only = std::strcmp(argv[2], "load") == 0;
    args.path = argv[3];
    args.load_rows = std::strtoull(argv[4], nullptr, 10);
    if (!args.load_only) {
      if (argc < 7) return Usage(argv[0]);
      args.search_text = text::FromUtf8(argv[5]);
      args.search_rows = std::strtoull(argv[6], nullptr, 10);
    }
    return RunChild(argv[0], args);
  }
  return RunParent(argc, argv);
}
