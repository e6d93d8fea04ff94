// How often the filled jx is right: on a list of disease names rich in
// characters of several readings, written by hand before any reading of the
// table was overridden (icd_polyphones.tsv), and on the sample code table.
// Each prints the names it gets wrong.
#include <gtest/gtest.h>

#include <iostream>
#include <sstream>

#include "tests/support/file_bytes.h"
#include "tools/initials/name_initials.h"
#include "tools/initials/readings.h"
#include "tools/mdbwrite/csv_reader.h"

namespace writer_test {
namespace {

struct Expected {
  std::string name;
  std::string initials;
};

initials::Readings Shipped() {
  std::string fault;
  auto readings =
      initials::Readings::Parse(zelvaro::test::ReadFileBytes(ZELVARO_READINGS_FILE), &fault);
  if (!readings) throw std::runtime_error(fault);
  return std::move(*readings);
}

// Counts the names whose initials are right, printing the others.
std::size_t Right(const std::vector<Expected>& names) {
  const initials::Readings readings = Shipped();
  initials::NameReader reader(readings);
  std::size_t right = 0;
  for (const Expected& e : names) {
    const std::string& got = reader.Read(e.name).initials;
    if (got == e.initials) {
      ++right;
    } else {
      std::cout << "  " << e.name << ": " << got << ", expected " << e.initials << "\n";
    }
  }
  std::cout << right << " of " << names.size() << " right\n";
  return right;
}

TEST(InitialsAccuracy, AtLeast98PercentOfTheHeldOutList) {
  std::vector<Expected> names;
  std::istringstream in(zelvaro::test::ReadFileBytes(ZELVARO_POLYPHONE_NAMES));
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    Expected e;
    ASSERT_TRUE(std::getline(fields, e.name, '\t') && std::getline(fields, e.initials, '\t'))
        << line;
    names.push_back(e);
  }
  ASSERT_GE(names.size(), 150u);
  EXPECT_GE(Right(names) * 100, names.size() * 98);
}

// The sample's jx was typed for it by hand; one name differs in use from
// the dictionaries (粘连: zhānlián in them, niánlián in the sample).
TEST(InitialsAccuracy, AllButOneOfTheSample) {
  const auto records = mdbwrite::ParseCsv(zelvaro::test::ReadFileBytes(ZELVARO_SAMPLE_CSV));
  ASSERT_EQ(records.at(0).fields.size(), 4u);
  std::vector<Expected> names;
  for (std::size_t r = 1; r < records.size(); ++r)
    names.push_back({records[r].fields[2].text, records[r].fields[3].text});
  ASSERT_EQ(names.size(), 665u);
  EXPECT_GE(Right(names), 664u);
}

}  // namespace
}  // namespace writer_test
