// The Linux driver speaks what its setting MDBICONV names: the program reads
// UTF-8 and code page 936 text, and refuses to open a database when the
// driver would garble or lose Chinese text.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "codedb/codedb.h"
#include "codedb/wire/driver_text.h"
#include "tests/support/code_table.h"
#include "tests/support/temp_dir.h"

namespace {

using codedb::wire::DriverEncoding;

struct SettingCase {
  const char* setting;  // null: unset
  DriverEncoding encoding;
};

TEST(DriverEncoding, FollowsTheNameOfTheSetting) {
  const SettingCase cases[] = {
      {nullptr, DriverEncoding::kUtf8},
      {"", DriverEncoding::kUtf8},  // the driver takes it for none
      {"UTF-8", DriverEncoding::kUtf8},
      {"utf8", DriverEncoding::kUtf8},
      {"GBK", DriverEncoding::kProgramText},
      {"gbk", DriverEncoding::kProgramText},
      {"CP936//TRANSLIT", DriverEncoding::kProgramText},
      {"windows-936", DriverEncoding::kProgramText},
      {"GB18030", DriverEncoding::kProgramText},
      // Each loses characters the code table may hold.
      {"GB2312", DriverEncoding::kUnreadable},
      {"BIG5", DriverEncoding::kUnreadable},
      {"LATIN1", DriverEncoding::kUnreadable},
      {"GBK2", DriverEncoding::kUnreadable},
  };
  for (const SettingCase& c : cases) {
    EXPECT_EQ(codedb::wire::DriverEncodingOf(c.setting), c.encoding)
        << (c.setting == nullptr ? "unset" : c.setting);
  }
}

// Sets MDBICONV for the driver hosts started meanwhile.
class DriverSetting {
 public:
  explicit DriverSetting(const char* value) {
    if (const char* old = std::getenv("MDBICONV")) old_ = old;
    setenv("MDBICONV", value, 1);
  }
  ~DriverSetting() {
    if (old_) {
      setenv("MDBICONV", old_->c_str(), 1);
    } else {
      unsetenv("MDBICONV");
    }
  }

 private:
  std::optional<std::string> old_;
};

TEST(DriverEncoding, AnUnreadableSettingFailsTheOpenAndSaysWhy) {
  // The program reads the setting once, here, before the hosts get another;
  // the one the tests run with is readable.
  ASSERT_EQ(codedb::wire::DriverEncodingProblem(), "");
  TempDir dir;
  const std::string path = zelvaro::test::WriteBabm(
      dir.File("db1.mdb"), {{zelvaro::test::T("A01"), zelvaro::test::kNull,
                             zelvaro::test::T("伤寒"), zelvaro::test::T("SH")}});
  const DriverSetting big5("BIG5");
  codedb::CodeDatabase db;
  EXPECT_FALSE(db.OpenAccessFile(path, true, true));
  const std::string error = text::ToUtf8(db.LastError());
  EXPECT_NE(error.find("BIG5 (MDBICONV)"), std::string::npos) << error;
  EXPECT_EQ(db.OpenTable("select * from babm"), 0u);
}

}  // namespace
