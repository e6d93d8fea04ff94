// Both programs carry the manifest Windows reads at their start (resource 1
// of type RT_MANIFEST): today's controls from the system's store, no
// elevation, the Windows versions they know, the dpi awareness. Read back
// from the built files as the loader finds it, byte for byte the checked-in
// one.
#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

namespace {

// The manifest resource of the program at `path`; false when it has none.
bool ManifestOf(const char* path, std::string& manifest) {
  const HMODULE program =
      LoadLibraryExA(path, nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
  if (program == nullptr) return false;
  const HRSRC found = FindResourceW(program, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));
  const HGLOBAL loaded = found ? LoadResource(program, found) : nullptr;
  const void* bytes = loaded ? LockResource(loaded) : nullptr;
  if (bytes != nullptr) {
    manifest.assign(static_cast<const char*>(bytes), SizeofResource(program, found));
  }
  FreeLibrary(program);
  return bytes != nullptr;
}

class ManifestTest : public testing::TestWithParam<const char*> {};

TEST_P(ManifestTest, IsTheCheckedInOne) {
  std::ifstream file(ZELVARO_MANIFEST, std::ios::binary);
  const std::string expected{std::istreambuf_iterator<char>(file), {}};
  ASSERT_FALSE(expected.empty()) << "cannot read " << ZELVARO_MANIFEST;
  std::string manifest;
  ASSERT_TRUE(ManifestOf(GetParam(), manifest)) << GetParam() << " has no manifest";
  EXPECT_EQ(manifest, expected) << GetParam();
}

INSTANTIATE_TEST_SUITE_P(Programs, ManifestTest,
                         testing::Values(ZELVARO_PROGRAM, ZELVARO_DRIVER_HOST));

}  // namespace
