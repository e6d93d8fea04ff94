/*
 * Checks PackedRows, a two-column store of text cells, against a plain vector of string pairs.
 * Every write goes through Set, which changes both, and ExpectSame then compares them cell by
 * cell. One test walks a fixed sequence of rewrites that grow, shrink and empty cells. The other
 * fills many rows with texts of widely varying size, rewrites earlier rows at random, and refills
 * after Clear.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <utility>
#include <vector>

#include "lookup/packed_rows.h"

namespace {

using lookup::PackedRows;
using Rows = std::vector<std::pair<std::string, std::string>>;

void ExpectSame(const PackedRows& packed, const Rows& expected) {
  ASSERT_EQ(packed.size(), expected.size());
  for (std::size_t row = 0; row < expected.size(); ++row) {
    ASSERT_EQ(packed.Cell(row, 0), expected[row].first) << "row " << row;
    ASSERT_EQ(packed.Cell(row, 1), expected[row].second) << "row " << row;
  }
}

// Keeps the reference list in step with the packed one. Column 0 writes the first text; any other
// column writes the second.
void Set(PackedRows& packed, Rows& expected, std::size_t row, int column, const std::string& text) {
  packed.SetCell(row, column, text);
  (column == 0 ? expected[row].first : expected[row].second) = text;
}

struct Step {
  const char* what;
  std::size_t row;
  int column;
  std::string text;
};

// Rewrites that grow, shrink or empty a cell of the last row and of rows
// before it, in either column order.
TEST(PackedRows, EveryRewriteKeepsTheOtherCellsIntact) {
  const std::vector<Step> steps = {
      {"name before code", 0, 1, "伤寒"},
      {"code moves the name", 0, 0, "A01.000"},
      {"next row", 1, 0, "B05.900"},
      {"older row grows", 0, 1, "伤寒性肺炎伴有并发症"},
      {"older row shrinks", 0, 0, "A"},
      {"last row name", 1, 1, "麻疹"},
      {"last row code grows", 1, 0, "B05.900x001"},
      {"emptied", 1, 1, ""},
      {"older row emptied", 0, 0, ""},
  };
  PackedRows packed;
  Rows expected;
  // Three rows are appended but only rows 0 and 1 are written, so row 2 must stay empty through
  // every rewrite.
  for (int i = 0; i < 3; ++i) {
    packed.AppendEmpty();
    expected.emplace_back();
  }
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    Set(packed, expected, step.row, step.column, step.text);
    ExpectSame(packed, expected);
  }
}

// Many rows with texts of every size, up to more than a block, and rewrites
// at random; then a refill after Clear, which reuses the blocks.
TEST(PackedRows, MatchesAPlainListAcrossBlocksAndRefills) {
  // A fixed seed makes the sizes and rewrites the same on every run.
  std::mt19937 random(20261212);
  auto text_of = [&random](std::size_t row) {
    const std::size_t sizes[] = {0, 1, 7, 40, 5000, (1u << 20) + 3};
    // Most rows draw from the first five sizes, up to 5000 bytes. Only rows whose index divides by
    // 97 may also draw the last, just over 1 MiB.
    const std::size_t size = sizes[random() % (row % 97 == 0 ? 6 : 5)];
    return std::string(size, static_cast<char>('a' + row % 26));
  };
  PackedRows packed;
  // The row count shrinks and then grows, so the smaller and larger fills reuse the blocks left by
  // the first.
  for (std::size_t rows : {30000u, 1000u, 50000u}) {
    SCOPED_TRACE(rows);
    packed.Clear();
    Rows expected;
    for (std::size_t row = 0; row < rows; ++row) {
      packed.AppendEmpty();
      expected.emplace_back();
      Set(packed, expected, row, 0, text_of(row));
      Set(packed, expected, row, 1, text_of(row));
      // Every eleventh row also rewrites a random cell of some row up to this one.
      if (row % 11 == 0) {
        const std::size_t earlier = random() % (row + 1);
        Set(packed, expected, earlier, static_cast<int>(random() % 2), text_of(earlier));
      }
    }
    ExpectSame(packed, expected);
  }
}

}  // namespace
