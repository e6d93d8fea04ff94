// The in-memory page file refuses page numbers it has not handed out, so a
// stray pointer fails loudly instead of writing into another page or past the end.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <stdexcept>
#include <utility>
#include <vector>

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

std::uint32_t U32At(const std::uint8_t* p) {
  return p[0] | p[1] << 8 | p[2] << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

// The pages are written as they were numbered, whole, however many there are.
TEST(PageFile, PiecesHoldEveryPageInOrder) {
  for (const jet4::Format* format : {&jet4::kJet4, &jet4::kJet3}) {
    jet4::PageFile file(*format);
    constexpr std::uint32_t kPages = 700;
    for (std::uint32_t n = 0; n < kPages; ++n) {
      ASSERT_EQ(file.Allocate(), n);
      jet4::PutU32(file.Page(n), n + 1);
      jet4::PutU32(file.Page(n) + format->page_size - 4, ~n);
    }
    std::vector<std::uint8_t> bytes;
    for (const std::span<const std::uint8_t> piece : file.Pieces())
      bytes.insert(bytes.end(), piece.begin(), piece.end());
    ASSERT_EQ(bytes.size(), std::size_t{kPages} * format->page_size);
    for (std::uint32_t n = 0; n < kPages; ++n) {
      const std::uint8_t* page = bytes.data() + std::size_t{n} * format->page_size;
      EXPECT_EQ(U32At(page), n + 1) << "page " << n;
      EXPECT_EQ(U32At(page + format->page_size - 4), ~n) << "page " << n;
    }
  }
}

}  // namespace
}  // namespace writer_test
