// The driver's output on its way to the program's stderr: a few whole lines
// per request, renewed exactly where the host marked a request, however the
// stream is cut into reads.
#include "codedb/host/driver_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using codedb::host::DriverLines;

const std::string kMark = "<request \x01\n>";  // a line end inside, as random bytes may have
const std::string kCut = "zelvaro-driver-host: the driver printed more; the rest is left out";

struct LinesCase {
  std::string name;
  std::string stream;
  std::vector<std::string> passed;
};

void PrintTo(const LinesCase& c, std::ostream* os) { *os << c.name; }

std::string Lines(int count, const std::string& text) {
  std::string lines;
  for (int i = 0; i < count; ++i) lines += text + std::to_string(i) + "\n";
  return lines;
}

class DriverLinesCases : public testing::TestWithParam<LinesCase> {};

// The same stream taken whole, a byte at a time, and in reads of 5 bytes.
TEST_P(DriverLinesCases, PassesTheSameLinesHoweverTheStreamIsCut) {
  for (const std::size_t read : {std::string::npos, std::size_t{1}, std::size_t{5}}) {
    std::vector<std::string> passed;
    DriverLines lines(kMark, [&](std::string line) { passed.push_back(std::move(line)); });
    const std::string& stream = GetParam().stream;
    for (std::size_t at = 0; at < stream.size(); at += read) lines.Take(stream.substr(at, read));
    EXPECT_EQ(passed, GetParam().passed) << "reads of " << read;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DriverLinesCases,
    testing::Values(
        LinesCase{"AFewLinesAndAWordForTheRest", Lines(5, "w"), {"w0", "w1", "w2", kCut}},
        LinesCase{"AMarkRenews",
                  Lines(5, "a") + kMark + Lines(4, "b"),
                  {"a0", "a1", "a2", kCut, "b0", "b1", "b2", kCut}},
        LinesCase{
            "TheWordComesOncePerRenewal", Lines(4, "a") + Lines(4, "c"), {"a0", "a1", "a2", kCut}},
        LinesCase{"ALineBegunBeforeAMarkGoesOnAfterIt", "ab" + kMark + "cd\nef\n", {"abcd", "ef"}},
        LinesCase{"AMarkWithNothingSpentChangesNothing",
                  kMark + "x\n" + kMark + kMark + "y\n",
                  {"x", "y"}},
        LinesCase{"ALongLineInPieces",
                  std::string(500, 'z') + "\n",
                  {std::string(240, 'z'), std::string(240, 'z'), std::string(20, 'z')}},
        LinesCase{"AnUnfinishedLineWaits", "done\nnot yet", {"done"}},
        LinesCase{"WhatOnlyBeginsLikeAMarkIsALine", "a<\nb<requ\n<req", {"a<", "b<requ"}}),
    [](const auto& info) { return info.param.name; });

}  // namespace
