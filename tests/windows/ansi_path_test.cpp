// The database file's name as the driver takes it, in ANSI text: for a folder
// named inside code page 936 the name itself; outside it (a user name in
// another script, an emoji) its folder's short name, which Wine makes up as
// Windows does on most volumes; and where the volume keeps no short names, the
// name relative to the working folder. Each name given must open the very
// file through the ANSI file functions, as the driver opens it.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "codedb/codedb.h"
#include "codedb/host/ansi_path.h"
#include "codedb/host/driver_path.h"

namespace {

using codedb::host::AnsiNaming;
using codedb::host::AnsiPath;

std::wstring Wide(const std::string& utf8) {
  std::wstring wide(utf8.size(), L'\0');
  wide.resize(static_cast<std::size_t>(
      MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(),
                          static_cast<int>(wide.size()))));
  return wide;
}

text::Text ProgramText(const std::wstring& wide) {
  return text::FromUtf16(
      std::u16string_view(reinterpret_cast<const char16_t*>(wide.data()), wide.size()));
}

std::wstring CurrentFolder() {
  wchar_t folder[MAX_PATH] = {};
  GetCurrentDirectoryW(MAX_PATH, folder);
  return folder;
}

// What the file an ANSI name leads to holds, read as the driver reads it; empty
// when the name leads nowhere.
std::string ReadThroughAnsi(const std::string& ansi_path) {
  const HANDLE file = CreateFileA(ansi_path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return {};
  char content[256] = {};
  DWORD read = 0;
  ReadFile(file, content, sizeof content, &read, nullptr);
  CloseHandle(file);
  return std::string(content, read);
}

// A folder of the test's own under the system's temporary folder, with a
// subfolder of each name below holding a db1.mdb that names its folder.
class AnsiPathTest : public testing::Test {
 protected:
  void SetUp() override {
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    root_ = std::wstring(temp) + L"zelvaro-ansi-" + std::to_wstring(GetCurrentProcessId());
    ASSERT_TRUE(CreateDirectoryW(root_.c_str(), nullptr));
    old_folder_ = CurrentFolder();
  }
  void TearDown() override {
    SetCurrentDirectoryW(old_folder_.c_str());
    for (const std::wstring& file : files_) DeleteFileW(file.c_str());
    for (auto folder = folders_.rbegin(); folder != folders_.rend(); ++folder) {
      RemoveDirectoryW(folder->c_str());
    }
    RemoveDirectoryW(root_.c_str());
  }

  // root\NAME\db1.mdb (NAME may hold a backslash), holding NAME in UTF-8.
  std::wstring TableIn(const std::string& name) {
    std::wstring folder = root_;
    for (std::size_t start = 0; start <= name.size();) {
      const std::size_t end = std::min(name.find('\\', start), name.size());
      folder += L"\\" + Wide(name.substr(start, end - start));
      EXPECT_TRUE(CreateDirectoryW(folder.c_str(), nullptr)) << name;
      folders_.push_back(folder);
      start = end + 1;
    }
    // The program joins its folder and the file with a forward slash.
    const std::wstring path = folder + L"/db1.mdb";
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    DWORD written = 0;
    WriteFile(file, name.data(), static_cast<DWORD>(name.size()), &written, nullptr);
    CloseHandle(file);
    files_.push_back(path);
    return path;
  }

  std::wstring root_;
  std::wstring old_folder_;
  std::vector<std::wstring> folders_;
  std::vector<std::wstring> files_;
};

struct FolderCase {
  const char* name;   // UTF-8
  bool in_code_page;  // whether code page 936 has all of it
};

void PrintTo(const FolderCase& folder, std::ostream* out) { *out << folder.name; }

class AnsiPathOfFolder : public AnsiPathTest, public testing::WithParamInterface<FolderCase> {};

TEST_P(AnsiPathOfFolder, OpensTheFileWithTheSystemsShortNames) {
  ASSERT_EQ(GetACP(), 936u) << "the tests run as on a Chinese Windows";
  const std::wstring path = TableIn(GetParam().name);
  text::Text why;
  const std::optional<std::string> ansi = AnsiPath(path, codedb::host::SystemAnsiNaming(), why);
  ASSERT_TRUE(ansi) << why;
  EXPECT_EQ(ReadThroughAnsi(*ansi), GetParam().name);
  // A name the code page has passes as it is; any other takes the short name.
  EXPECT_EQ(*ansi == codedb::host::ToAnsi(path).value_or(""), GetParam().in_code_page) << *ansi;
}

TEST_P(AnsiPathOfFolder, WithoutShortNamesOpensTheFileInTheWorkingFolder) {
  const std::wstring path = TableIn(GetParam().name);
  const std::wstring folder = path.substr(0, path.rfind(L'/'));
  ASSERT_TRUE(SetCurrentDirectoryW(folder.c_str()));
  // A volume without short names gives back the name itself.
  const AnsiNaming naming{folder, [](const std::wstring& name) { return name; }};
  text::Text why;
  const std::optional<std::string> ansi = AnsiPath(path, naming, why);
  ASSERT_TRUE(ansi) << why;
  EXPECT_EQ(ReadThroughAnsi(*ansi), GetParam().name);
  if (!GetParam().in_code_page) {
    EXPECT_EQ(*ansi, "db1.mdb");
  }
}

INSTANTIATE_TEST_SUITE_P(Folders, AnsiPathOfFolder,
                         testing::Values(FolderCase{"数据", true}, FolderCase{"Zelvaro", true},
                                         FolderCase{"Zelvaro😀", false}, FolderCase{"한글", false},
                                         FolderCase{"Ä", false},
                                         FolderCase{"ÄÖÜ long name", false}));

TEST_F(AnsiPathTest, WithoutShortNamesAFolderBelowTheWorkingFolderIsNamedFromThere) {
  const std::wstring path = TableIn("😀\\sub");
  const std::wstring working = root_ + L"\\" + Wide("😀");
  ASSERT_TRUE(SetCurrentDirectoryW(working.c_str()));
  text::Text why;
  const std::optional<std::string> ansi =
      AnsiPath(path, AnsiNaming{working, [](const std::wstring&) { return std::wstring(); }}, why);
  ASSERT_TRUE(ansi) << why;
  EXPECT_EQ(*ansi, "sub\\db1.mdb");
  EXPECT_EQ(ReadThroughAnsi(*ansi), "😀\\sub");
}

TEST_F(AnsiPathTest, WithoutShortNamesOrAWayFromTheWorkingFolderThereIsNoName) {
  const std::wstring path = TableIn("😀");
  for (const std::wstring& working : {root_ + L"\\other", root_}) {
    text::Text why;
    const std::optional<std::string> ansi =
        AnsiPath(path, AnsiNaming{working, [](const std::wstring& name) { return name; }}, why);
    EXPECT_FALSE(ansi) << *ansi;
    EXPECT_NE(why.find("code page 936"), std::string::npos) << why;
  }
}

TEST_F(AnsiPathTest, TheConnectionStringNamesTheFileAsTheDriverCanOpenIt) {
  const std::wstring inside = TableIn("数据");
  const std::wstring outside = TableIn("Zelvaro😀");
  text::Text why;
  // Written as it is, DefaultDir and all.
  const text::Text as_is = codedb::AccessConnectionString(ProgramText(inside));
  EXPECT_EQ(codedb::host::DriverConnectionString(as_is, why),
            codedb::host::ToAnsi(Wide(text::ToUtf8(as_is))));
  // Renamed, without a DefaultDir that would move a relative name.
  const std::optional<std::string> renamed = codedb::host::DriverConnectionString(
      codedb::AccessConnectionString(ProgramText(outside)), why);
  ASSERT_TRUE(renamed) << why;
  const std::string prefix = "ODBC;DBQ=";
  const std::string suffix = ";Driver={Microsoft Access Driver (*.mdb)};FIL=MS Access;";
  ASSERT_TRUE(renamed->starts_with(prefix) && renamed->ends_with(suffix)) << *renamed;
  const std::string file =
      renamed->substr(prefix.size(), renamed->size() - prefix.size() - suffix.size());
  EXPECT_EQ(ReadThroughAnsi(file), "Zelvaro😀") << *renamed;
}

}  // namespace
