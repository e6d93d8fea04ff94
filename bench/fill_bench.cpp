// The writer's time on a code table CSV of real names (the sample's, repeated
// to 40,000 and 1,000,000 rows) with jx filled from name1 against not filled
// (--no-fill-jx): the whole mdbwrite run, CSV to file, the sides taken in
// turn so both meet the same machine. A third side, the same names with the
// sample's jx typed in the CSV, writes the same file as filling without
// filling: filling against it is the fill's own cost, the rest is the larger
// file. Each run is timed twice: mdbwrite::Run in this process, whose heap
// is warm from the runs before, and the mdbwrite program started afresh, as
// a user runs it, whose memory is new to it. Prints medians of the wall-clock
// and the processor time with their ranges, the ratios of the sides taken in
// the same round (median and range), the sizes of the files written, and the
// size of the pinyin initials table the fill reads.
//
// usage: fill_bench SAMPLE_CSV [DIR [MDBWRITE]]
// MDBWRITE defaults to the build's tools/mdbwrite/mdbwrite beside bench/.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include "bench/spread.h"
#include "tools/mdbwrite/cli.h"
#include "tools/mdbwrite/csv_reader.h"
#include "tools/mdbwrite/readings_file.h"
#include "tools/platform/platform.h"

extern char** environ;

namespace {

// The sample's rows repeated to rows rows, with or without its jx column.
void WriteNames(const std::string& sample_path, std::size_t rows, bool with_jx,
                const std::string& path) {
  std::ifstream in(sample_path, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::vector<mdbwrite::CsvRecord> records = mdbwrite::ParseCsv(text);
  std::ofstream out(path, std::ios::binary);
  out << (with_jx ? "bm,fm,name1,jx\n" : "bm,fm,name1\n");
  for (std::size_t i = 0; i < rows; ++i) {
    const auto& f = records[1 + i % (records.size() - 1)].fields;
    out << f[0].text << ',' << f[1].text << ',' << f[2].text;
    if (with_jx) out << ',' << f[3].text;
    out << '\n';
  }
}

struct Time {
  double wall;
  double processor;
};

Time TimeOf(const std::vector<std::string>& args) {
  std::ostringstream out, err;
  const auto wall = std::chrono::steady_clock::now();
  const std::clock_t processor = std::clock();
  const int status = mdbwrite::Run(args, out, err);
  const Time t{std::chrono::duration<double>(std::chrono::steady_clock::now() - wall).count(),
               static_cast<double>(std::clock() - processor) / CLOCKS_PER_SEC};
  if (status != 0) {
    std::fprintf(stderr, "mdbwrite failed: %s", err.str().c_str());
    std::exit(1);
  }
  return t;
}

double Seconds(const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; }

// The mdbwrite program run on args; its processor time is its user and system time.
Time TimeOfProgram(const std::string& mdbwrite, const std::vector<std::string>& args) {
  std::vector<std::string> argv_text = {mdbwrite};
  argv_text.insert(argv_text.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : argv_text) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t quiet;  // the fill's report of rows filled
  posix_spawn_file_actions_init(&quiet);
  posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
  const auto wall = std::chrono::steady_clock::now();
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, mdbwrite.c_str(), &quiet, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&quiet);
  int status = 0;
  rusage usage{};
  if (spawned != 0 || wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) ||
      WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "%s failed\n", mdbwrite.c_str());
    std::exit(1);
  }
  return {std::chrono::duration<double>(std::chrono::steady_clock::now() - wall).count(),
          Seconds(usage.ru_utime) + Seconds(usage.ru_stime)};
}

// "median (lowest-highest)" of v, with the given decimals.
std::string SpreadText(const std::vector<double>& v, int decimals) {
  const bench::Spread s = bench::SpreadOf(v);
  char text[64];
  std::snprintf(text, sizeof text, "%.*f (%.*f-%.*f)", decimals, s.median, decimals, s.low,
                decimals, s.high);
  return text;
}

// Each round's time of side a over side b.
std::vector<double> Ratios(const std::vector<double>& a, const std::vector<double>& b) {
  std::vector<double> ratios;
  for (std::size_t i = 0; i < a.size(); ++i) ratios.push_back(a[i] / b[i]);
  return ratios;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: fill_bench SAMPLE_CSV [DIR [MDBWRITE]]\n");
    return 2;
  }
  const std::filesystem::path dir = argc > 2 ? argv[2] : std::filesystem::temp_directory_path();
  const std::string program =
      argc > 3 ? argv[3] : platform::ExecutableDir().value_or(".") + "/../tools/mdbwrite/mdbwrite";
  const std::string table = mdbwrite::ReadingsPaths().front();
  std::printf("pinyin initials table %s: %ju bytes\n", table.c_str(),
              static_cast<std::uintmax_t>(std::filesystem::file_size(table)));
  for (const auto& [rows, rounds] : {std::pair{40000, 9}, std::pair{1000000, 5}}) {
    const std::string base = (dir / ("fill_bench_" + std::to_string(rows))).string();
    WriteNames(argv[1], static_cast<std::size_t>(rows), false, base + ".csv");
    WriteNames(argv[1], static_cast<std::size_t>(rows), true, base + "_jx.csv");
    const std::vector<std::vector<std::string>> sides = {
        {"--overwrite", "--code-table", base + ".csv", base + ".mdb"},
        {"--overwrite", "--code-table", "--no-fill-jx", base + ".csv", base + ".mdb"},
        {"--overwrite", "--code-table", base + "_jx.csv", base + ".mdb"}};
    std::vector<std::uintmax_t> sizes;
    for (const auto& side : sides) {  // once each to warm the caches
      TimeOf(side);
      TimeOfProgram(program, side);
      sizes.push_back(std::filesystem::file_size(side.back()));
    }
    // [in this process, a program of its own][side]
    std::vector<std::vector<double>> wall[2], processor[2];
    for (int how = 0; how < 2; ++how) {
      wall[how].resize(sides.size());
      processor[how].resize(sides.size());
    }
    for (int round = 0; round < rounds; ++round) {
      // Each round starts with another side.
      for (std::size_t k = 0; k < sides.size(); ++k) {
        const std::size_t s = (k + static_cast<std::size_t>(round)) % sides.size();
        for (int how = 0; how < 2; ++how) {
          const Time t = how == 0 ? TimeOf(sides[s]) : TimeOfProgram(program, sides[s]);
          wall[how][s].push_back(t.wall);
          processor[how][s].push_back(t.processor);
        }
      }
    }
    const auto print = [&](const char* what, const std::vector<std::vector<double>>& times) {
      std::printf("  %-9s filling %s s, not filling %s s, typed %s s\n", what,
                  SpreadText(times[0], 3).c_str(), SpreadText(times[1], 3).c_str(),
                  SpreadText(times[2], 3).c_str());
      std::printf("  %-9s filling / not filling %s, filling / typed %s\n", "",
                  SpreadText(Ratios(times[0], times[1]), 3).c_str(),
                  SpreadText(Ratios(times[0], times[2]), 3).c_str());
    };
    for (int how = 0; how < 2; ++how) {
      std::printf("%d rows, %s, medians (lowest-highest) of %d rounds:\n", rows,
                  how == 0 ? "in this process" : "the program started afresh", rounds);
      print("wall", wall[how]);
      print("processor", processor[how]);
    }
    std::printf("  file: filling %ju bytes, not filling %ju bytes, typed %ju bytes\n", sizes[0],
                sizes[1], sizes[2]);
    for (const char* suffix : {".csv", "_jx.csv", ".mdb"}) std::filesystem::remove(base + suffix);
  }
}
