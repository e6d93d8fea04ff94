#include "tests/support/temp_dir.h"

#include <cstdlib>
#include <random>
#include <stdexcept>
#include <system_error>

namespace zelvaro::test {
namespace {

// $TMPDIR when set: under Wine it names a folder by its Linux path, which the
// Windows side and the Linux driver behind Wine both open.
std::filesystem::path TempBase() {
  const char* base = std::getenv("TMPDIR");
  if (base && *base) return base;
  return std::filesystem::temp_directory_path();
}

}  // namespace

TempDir::TempDir() {
  const std::filesystem::path base = TempBase();
  std::random_device random;
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::filesystem::path candidate = base / ("zelvaro-test-" + std::to_string(random()));
    std::error_code ec;
    // create_directory fails or says false when the name is taken.
    if (std::filesystem::create_directory(candidate, ec) && !ec) {
      path_ = std::move(candidate);
      return;
    }
  }
  throw std::runtime_error("no temporary directory could be made under " + base.string());
}

TempDir::~TempDir() {
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

}  // namespace zelvaro::test
