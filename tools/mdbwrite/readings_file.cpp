#include "tools/mdbwrite/readings_file.h"

#include <stdexcept>

#include "tools/platform/platform.h"

namespace mdbwrite {

std::vector<std::string> ReadingsPaths() {
  std::vector<std::string> paths;
  if (const auto dir = platform::ExecutableDir()) {
#ifdef _WIN32
    paths.push_back(*dir + "\\" + kReadingsFileName);
#else
    paths.push_back(*dir + "/" + kReadingsFileName);
#endif
  }
#ifndef _WIN32
  paths.push_back(std::string("/usr/share/zelvaro/") + kReadingsFileName);
#endif
  return paths;
}

initials::Readings LoadReadings(const std::vector<std::string>& paths) {
  std::string tried;
  for (const std::string& path : paths) {
    if (!platform::Exists(path)) {
      tried += (tried.empty() ? "" : " and ") + path;
      continue;
    }
    std::string fault;
    const std::optional<std::string> bytes = platform::ReadWholeFile(path, &fault);
    if (!bytes) throw std::runtime_error(fault);
    auto readings = initials::Readings::Parse(*bytes, &fault);
    if (!readings)
      throw std::runtime_error(path + ": " + fault + " (a damaged pinyin initials table)");
    return std::move(*readings);
  }
  throw std::runtime_error("no pinyin initials table: looked for " +
                           (tried.empty() ? std::string("none, knowing no folder") : tried));
}

}  // namespace mdbwrite
