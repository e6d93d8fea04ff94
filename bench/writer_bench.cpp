// Times writing generated babm tables of 40,000 and 1,000,000 rows.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "tools/jet4/writer.h"
#include "tools/mdbwrite/babm_generator.h"

int main(int argc, char** argv) {
  const std::filesystem::path dir = argc > 1 ? argv[1] : std::filesystem::temp_directory_path();
  for (std::size_t rows : {std::size_t{40000}, std::size_t{1000000}}) {
    const auto t0 = std::chrono::steady_clock::now();
    const jet4::Table table = mdbwrite::GenerateBabm(rows);
    const auto t1 = std::chrono::steady_clock::now();
    const std::string path = (dir / ("writer_bench_" + std::to_string(rows) + ".mdb")).string();
    jet4::WriteDatabase(path, {table});
    const auto t2 = std::chrono::steady_clock::now();
    const auto ms = [](auto d) { return std::chrono::duration<double, std::milli>(d).count(); };
    std::printf("%8zu rows: generate %8.1f ms, write %8.1f ms, file %6.1f MB\n", rows, ms(t1 - t0),
                ms(t2 - t1), static_cast<double>(std::filesystem::file_size(path)) / 1e6);
    std::filesystem::remove(path);
  }
}
