#pragma once
// Where mdbwrite finds the pinyin initials table: beside its own program
// first, so a copy there replaces the installed one, then (not on Windows)
// where the package installs it.
#include <string>
#include <vector>

#include "tools/initials/readings.h"

namespace mdbwrite {

inline constexpr const char* kReadingsFileName = "pinyin_initials.txt";

// The paths tried, in order.
std::vector<std::string> ReadingsPaths();

// Reads the first of paths that exists. Throws std::runtime_error with a
// message that names the file and the fault, or every path tried when none
// exists.
initials::Readings LoadReadings(const std::vector<std::string>& paths);

}  // namespace mdbwrite
