// Makes damaged copies of a code table, the way a disk or a copy damages a
// file, and keeps those on which the driver itself crashes: a search through a
// bare ODBC connection dies by a signal while loading every record survives.
// For each kept copy it prints a manifest line: the file and the search text
// that crashes the driver. Run by hand; the copies it kept are checked in.
//
// usage: damage_copies SOURCE.mdb SEED COUNT OUT_DIR SEARCH_TEXT
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "codedb/host/dialect.h"
#include "lookup/statements.h"
#include "tests/support/file_bytes.h"
#include "tests/support/raw_odbc.h"

namespace {

// The search statement as the program sends it to this driver, in UTF-8.
std::string SentSearch(const std::string& utf8) {
  const text::Text text = text::FromUtf8(utf8);
  return text::ToUtf8(codedb::host::AdaptStatement(lookup::SearchStatement(text, text),
                                                   codedb::host::Dialect::kMdbTools));
}

// How a query ends in a child process: with rows, or by a signal.
struct Outcome {
  bool died = false;
  bool rows = false;
};

Outcome RunInChild(const std::string& path, const std::string& sql) {
  const pid_t pid = fork();
  if (pid == 0) {
    alarm(20);  // a hang is no crash
    try {
      _exit(RawQuery(path, sql).empty() ? 2 : 0);
    } catch (const std::exception&) {
      _exit(3);
    }
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return {WIFSIGNALED(status) && WTERMSIG(status) != SIGALRM,
          WIFEXITED(status) && WEXITSTATUS(status) == 0};
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 6) {
    std::fprintf(stderr, "usage: %s SOURCE.mdb SEED COUNT OUT_DIR SEARCH_TEXT\n", argv[0]);
    return 2;
  }
  const std::string source = zelvaro::test::ReadFileBytes(argv[1]);
  const unsigned seed = static_cast<unsigned>(std::strtoul(argv[2], nullptr, 10));
  const int count = std::atoi(argv[3]);
  const std::filesystem::path out_dir = argv[4];
  const std::string search_text = argv[5];
  std::mt19937 random(seed);
  constexpr std::size_t kPage = 4096;  // the header page stays whole: else the open just fails
  for (int copy = 0; copy < count; ++copy) {
    std::string bytes = source;
    const int flips = 1 + static_cast<int>(random() % 8);
    for (int i = 0; i < flips; ++i) {
      // Aimed at bytes in use: a flip in free space changes nothing.
      std::size_t at = kPage + random() % (bytes.size() - kPage);
      while (bytes[at] == 0) at = kPage + random() % (bytes.size() - kPage);
      bytes[at] = static_cast<char>(bytes[at] ^ static_cast<char>(1 + random() % 255));
    }
    const std::filesystem::path path =
        out_dir / ("damaged-" + std::to_string(seed) + "-" + std::to_string(copy) + ".mdb");
    std::ofstream(path, std::ios::binary) << bytes;
    const bool keep = RunInChild(path, SentSearch(search_text)).died &&
                      RunInChild(path, "select * from babm").rows;
    if (keep) {
      std::printf("%s %s\n", path.filename().c_str(), search_text.c_str());
      std::fflush(stdout);
    } else {
      std::filesystem::remove(path);
    }
  }
  return 0;
}
