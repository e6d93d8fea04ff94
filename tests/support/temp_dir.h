#pragma once
// A fresh directory under $TMPDIR (or /tmp), removed with everything in it when
// the object goes away.
#include <filesystem>
#include <string>

namespace zelvaro::test {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // path() / name, as a string with forward slashes, which the Linux driver
  // behind Wine reads as a path too.
  std::string File(const std::string& name) const { return (path_ / name).generic_string(); }

 private:
  std::filesystem::path path_;
};

}  // namespace zelvaro::test

using zelvaro::test::TempDir;
