#include "tests/support/file_bytes.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace zelvaro::test {

std::string ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

}  // namespace zelvaro::test
