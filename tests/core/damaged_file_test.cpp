// Code tables on which the driver itself crashes: the program loses the one
// search, never itself, and never changes the file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "codedb/codedb.h"
#include "lookup/loader.h"
#include "lookup/result_store.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_dir.h"

namespace {

struct DamagedFile {
  std::string name;
  std::string search;  // a search the driver crashes on
};

void PrintTo(const DamagedFile& file, std::ostream* os) { *os << file.name; }

const std::string kManifest = std::string(ZELVARO_DAMAGED_DIR) + "/manifest.txt";

// The tables the manifest lists, a line each: the file's name and the search.
// A line that says less is kept with what it says, for the check below.
std::vector<DamagedFile> Manifest() {
  std::vector<DamagedFile> files;
  std::ifstream in(kManifest);
  for (std::string line; std::getline(in, line);) {
    std::istringstream fields(line);
    DamagedFile file;
    if (fields >> file.name) {
      fields >> file.search;
      files.push_back(file);
    }
  }
  return files;
}

// The cases below are made from the manifest: a missing or empty one would
// leave none to run, and pass.
TEST(DamagedManifest, ListsTablesThatExist) {
  ASSERT_TRUE(std::filesystem::is_regular_file(kManifest)) << "no manifest " << kManifest;
  const std::vector<DamagedFile> files = Manifest();
  ASSERT_FALSE(files.empty()) << kManifest << " lists no table";
  for (const DamagedFile& file : files) {
    EXPECT_FALSE(file.search.empty()) << kManifest << ": no search for " << file.name;
    EXPECT_TRUE(
        std::filesystem::is_regular_file(std::string(ZELVARO_DAMAGED_DIR) + "/" + file.name))
        << kManifest << " lists " << file.name << ", which is not there";
  }
}

class Damaged : public testing::TestWithParam<DamagedFile> {};

TEST_P(Damaged, ASearchDiesAloneAndTheProgramGoesOn) {
  TempDir dir;
  const std::string path = dir.File("db1.mdb");
  std::filesystem::copy_file(std::string(ZELVARO_DAMAGED_DIR) + "/" + GetParam().name, path);
  const std::string before = zelvaro::test::ReadFileBytes(path);

  codedb::CodeDatabase db;
  lookup::ResultStore store;
  ASSERT_TRUE(db.OpenAccessFile(path, true, true)) << db.LastError();
  lookup::LoadAll(db, *store.BeginRun());
  const std::size_t all = store.RowCount();
  ASSERT_GT(all, 0u);

  lookup::FixedSearchText crashing(text::FromUtf8(GetParam().search));
  for (int search = 0; search < 2; ++search) {
    lookup::Search(db, *store.BeginRun(), crashing);
    EXPECT_LT(store.RowCount(), all);
    EXPECT_NE(text::ToUtf8(db.LastError()).find("the database driver ended by"), std::string::npos)
        << db.LastError();
  }
  // A fresh driver host still reads the file.
  lookup::LoadAll(db, *store.BeginRun());
  EXPECT_EQ(store.RowCount(), all);
  db.CloseDatabase();
  EXPECT_EQ(zelvaro::test::ReadFileBytes(path), before);
}

INSTANTIATE_TEST_SUITE_P(Manifest, Damaged, testing::ValuesIn(Manifest()), [](const auto& info) {
  std::string name = info.param.name.substr(0, info.param.name.find('.'));
  for (char& c : name) {
    if (c == '-') c = '_';
  }
  return name;
});

}  // namespace
