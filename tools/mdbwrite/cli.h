#pragma once
// The mdbwrite command: options in, a database file out, faults on err.
#include <ostream>
#include <string>
#include <vector>

namespace mdbwrite {

// args excludes the program name. Returns the exit status: 0 written, 1 bad
// input or failed write, 2 bad usage.
int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace mdbwrite
