// The database's own properties, which tell readers the file is one of Access
// 2000 and not just of some Jet 4 engine: read back by the independent readers,
// and checked block by block.
#include <gtest/gtest.h>

#include <map>
#include <stdexcept>

#include "tests/support/raw_odbc.h"
#include "tests/support/temp_dir.h"
#include "tests/writer/readers.h"

namespace writer_test {
namespace {

// A small code table written by the mdbwrite program, as the sample database is.
std::string WriteCodeTable(const TempDir& dir) {
  const std::string csv = dir.File("babm.csv"), file = dir.File("db1.mdb");
  WriteBytes(csv, "bm,fm,name1,jx\nA01.000,,伤寒,SH\n");
  const Process p =
      RunProgram({MDBWRITE_BIN, "--table", "babm", "--type", "bm=text(20)", "--type", "fm=text(10)",
                  "--type", "name1=text(100)", "--type", "jx=text(50)", csv, file});
  if (p.status != 0) throw std::runtime_error("mdbwrite failed: " + p.err);
  return file;
}

TEST(DatabaseProperties, IndependentReadersReadThemBack) {
  TempDir dir;
  const std::string file = WriteCodeTable(dir);
  EXPECT_EQ(MdbVer(file), "JET4\n");
  // mdb-prop fails for an object the catalog lacks, so "No properties." shows
  // the document is there.
  const struct {
    const char* object;
    const char* printed;
  } cases[] = {
      {"MSysDb", "name: (none)\n\tAccessVersion: 08.50\n\n"},
      {"SummaryInfo", "No properties.\n"},
      {"UserDefined", "No properties.\n"},
      {"babm", "No properties.\n"},
  };
  for (const auto& c : cases) {
    const Process p = MdbProp(file, c.object);
    EXPECT_EQ(p.status, 0) << c.object << ": " << p.err;
    EXPECT_EQ(p.out, c.printed) << c.object;
  }
}

TEST(DatabaseProperties, DocumentsSitInTheDatabasesContainer) {
  TempDir dir;
  const std::string file = WriteCodeTable(dir);
  const auto container = RawQuery(file, "SELECT Id FROM MSysObjects WHERE Name = 'Databases'");
  ASSERT_EQ(container.size(), 1u);
  EXPECT_EQ(RawQuery(file, "SELECT Name, ParentId FROM MSysObjects WHERE Type = 2"),
            (std::vector<RawRow>{{"MSysDb", container[0][0]},
                                 {"SummaryInfo", container[0][0]},
                                 {"UserDefined", container[0][0]}}));
}

std::string FromHex(const std::string& hex) {
  std::string bytes;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
    bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
  return bytes;
}

struct Property {
  int type;
  bool ddl;
  std::string value;
  bool operator==(const Property&) const = default;
};

// Reads property blocks the strict way: every length must add up exactly, every
// name index must name something, and text must be plain UCS-2 (ASCII here).
std::map<std::string, Property> ParseStrictly(const std::string& b) {
  auto fail = [&](const std::string& why) { throw std::runtime_error(why + " in " + b); };
  auto u16 = [&](std::size_t at) -> std::size_t {
    if (at + 2 > b.size()) fail("read past the end");
    return static_cast<std::uint8_t>(b[at]) | (static_cast<std::uint8_t>(b[at + 1]) << 8);
  };
  auto u32 = [&](std::size_t at) {
    return u16(at) | (static_cast<std::uint32_t>(u16(at + 2)) << 16);
  };
  auto ascii = [&](std::size_t at, std::size_t n) {
    if (n % 2 != 0 || at + n > b.size()) fail("odd or overlong text");
    std::string s;
    for (std::size_t i = at; i < at + n; i += 2) {
      if (u16(i) >= 0x80) fail("text that is not plain UCS-2 ASCII");
      s += static_cast<char>(u16(i));
    }
    return s;
  };
  if (b.compare(0, 4, std::string("MR2\0", 4)) != 0) fail("no MR2 signature");
  std::vector<std::string> names;
  std::map<std::string, Property> properties;
  for (std::size_t at = 4; at < b.size();) {
    const std::size_t end = at + u32(at);
    if (end < at + 6 || end > b.size()) fail("bad block length");
    const std::size_t type = u16(at + 4);
    std::size_t p = at + 6;
    if (type == 0x80) {
      for (; p < end; p += 2 + u16(p)) names.push_back(ascii(p + 2, u16(p)));
    } else if (type == 0x00) {
      if (u32(p) != 6 + u16(p + 4)) fail("object name header");
      for (p += u32(p); p < end; p += u16(p)) {
        const std::size_t value_length = u16(p + 6);
        if (u16(p) != 8 + value_length) fail("value length");
        if (u16(p + 4) >= names.size()) fail("name index");
        properties[names[u16(p + 4)]] = {static_cast<std::uint8_t>(b[p + 3]), b[p + 2] != 0,
                                         ascii(p + 8, value_length)};
      }
    } else {
      fail("unknown block type " + std::to_string(type));
    }
    if (p != end) fail("block contents overrun or fall short of its length");
    at = end;
  }
  return properties;
}

TEST(DatabaseProperties, BlocksAddUpExactly) {
  TempDir dir;
  const std::string file = WriteCodeTable(dir);
  std::map<std::string, std::string> lv_prop;
  for (const Cells& row : MdbReader(file, "rows", "MSysObjects")) {
    if (row[10]) lv_prop[*row[11]] = FromHex(*row[10]);
  }
  ASSERT_EQ(lv_prop.size(), 1u) << "only the database itself has properties";
  // Text type (0x0A), not a DDL property.
  EXPECT_EQ(ParseStrictly(lv_prop.at("MSysDb")),
            (std::map<std::string, Property>{{"AccessVersion", {0x0A, false, "08.50"}}}));
}

std::string Ucs2(const std::string& ascii) {
  std::string out;
  for (char c : ascii) out += {c, '\0'};
  return out;
}

// What a format identifier scans for: a Jet 4 header, then the AccessVersion
// name followed closely by the Access 2000 value, both as plain UCS-2.
TEST(DatabaseProperties, SignatureScanSeesAccess2000) {
  TempDir dir;
  const std::string b = ReadFileBytes(WriteCodeTable(dir));
  EXPECT_EQ(b.substr(4, 16), std::string("Standard Jet DB\0", 16));
  EXPECT_EQ(b[0x14], 1) << "Jet 4";
  const std::size_t name = b.find(Ucs2("AccessVersion"));
  ASSERT_NE(name, std::string::npos);
  const std::size_t value = b.find(Ucs2("08.50"), name);
  ASSERT_NE(value, std::string::npos);
  EXPECT_LE(value - name, 1024u);
}

}  // namespace
}  // namespace writer_test
