// The in-memory page file refuses page numbers it has not handed out, so a
// stray pointer fails loudly instead of writing into another page or past the end.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <stdexcept>
#include <utility>

#include "tools/jet4/page_file.h"

namespace writer_test {
namespace {

TEST(PageFile, RefusesPagesNotAllocated) {
  jet4::PageFile file(jet4::kJet4);
  file.Allocate();
  const std::uint32_t data = file.AllocateDataPage(0);
  ASSERT_EQ(data, 1u);
  const std::array<std::uint8_t, 3> row = {1, 2, 3};
  EXPECT_EQ(file.AppendRow(data, row), 0u);
  EXPECT_EQ(file.DataPageRowCount(data), 1u);

  const std::pair<const char*, std::function<void()>> beyond[] = {
      {"Page", [&] { file.Page(2); }},
      {"Page const", [&] { std::as_const(file).Page(0xFFFFFFFFu); }},
      {"DataPageRoom", [&] { file.DataPageRoom(2); }},
      {"DataPageRowCount", [&] { file.DataPageRowCount(7); }},
      {"AppendRow", [&] { file.AppendRow(2, row); }},
  };
  for (const auto& [name, call] : beyond) EXPECT_THROW(call(), std::logic_error) << name;
  EXPECT_EQ(file.page_count(), 2u) << "a refused call allocated a page";
  EXPECT_EQ(file.DataPageRowCount(data), 1u);
}

}  // namespace
}  // namespace writer_test
