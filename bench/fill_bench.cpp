// The writer's time on a code table CSV of real names (the sample's, repeated
// to 40,000 and 1,000,000 rows) with jx filled from name1 against not filled
// (--no-fill-jx): the whole mdbwrite run, CSV to file, the sides taken in
// turn so both meet the same machine. A third side, the same names with the
// sample's jx typed in the CSV, writes the same file as filling without
// filling: filling against it is the fill's own cost, the rest is the larger
// file. Prints medians of the wall-clock and the processor time with their
// ranges, the ratios of the sides taken in the same round (median and range),
// the sizes of the files written, and the size of the pinyin initials table
// the fill reads.
//
// usage: fill_bench SAMPLE_CSV [DIR]
#include <algorithm>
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

#include "tools/mdbwrite/cli.h"
#include "tools/mdbwrite/csv_reader.h"
#include "tools/mdbwrite/readings_file.h"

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

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// "median (lowest-highest)" of v, with the given decimals.
std::string Spread(const std::vector<double>& v, int decimals) {
  const auto [low, high] = std::minmax_element(v.begin(), v.end());
  char text[64];
  std::snprintf(text, sizeof text, "%.*f (%.*f-%.*f)", decimals, Median(v), decimals, *low,
                decimals, *high);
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
    std::fprintf(stderr, "usage: fill_bench SAMPLE_CSV [DIR]\n");
    return 2;
  }
  const std::filesystem::path dir = argc > 2 ? argv[2] : std::filesystem::temp_directory_path();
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
      sizes.push_back(std::filesystem::file_size(side.back()));
    }
    std::vector<std::vector<double>> wall(sides.size()), processor(sides.size());
    for (int round = 0; round < rounds; ++round) {
      // Each round starts with another side.
      for (std::size_t k = 0; k < sides.size(); ++k) {
        const std::size_t s = (k + static_cast<std::size_t>(round)) % sides.size();
        const Time t = TimeOf(sides[s]);
        wall[s].push_back(t.wall);
        processor[s].push_back(t.processor);
      }
    }
    const auto print = [&](const char* what, const std::vector<std::vector<double>>& times) {
      std::printf("  %-9s filling %s s, not filling %s s, typed %s s\n", what,
                  Spread(times[0], 3).c_str(), Spread(times[1], 3).c_str(),
                  Spread(times[2], 3).c_str());
      std::printf("  %-9s filling / not filling %s, filling / typed %s\n", "",
                  Spread(Ratios(times[0], times[1]), 3).c_str(),
                  Spread(Ratios(times[0], times[2]), 3).c_str());
    };
    std::printf("%d rows, medians (lowest-highest) of %d rounds:\n", rows, rounds);
    print("wall", wall);
    print("processor", processor);
    std::printf("  file: filling %ju bytes, not filling %ju bytes, typed %ju bytes\n", sizes[0],
                sizes[1], sizes[2]);
    for (const char* suffix : {".csv", "_jx.csv", ".mdb"}) std::filesystem::remove(base + suffix);
  }
}
