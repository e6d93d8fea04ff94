#pragma once
// A whole file as bytes, for tests that compare or parse files.
#include <string>

namespace zelvaro::test {

// Throws std::runtime_error when the file cannot be read.
std::string ReadFileBytes(const std::string& path);

}  // namespace zelvaro::test
