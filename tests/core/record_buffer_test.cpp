// The driver host's buffer of records: the driver writes into its room, and
// growing or moving it never loses or exposes a byte.
#include "codedb/host/record_buffer.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using codedb::host::RecordBuffer;

// Writes `text` the way the host writes a cell: into the room, then counted.
void WriteInRoom(RecordBuffer& buffer, const std::string& text, std::size_t room) {
  char* at = buffer.Room(room);
  text.copy(at, text.size());
  buffer.Commit(text.size());
}

TEST(RecordBuffer, GrowingKeepsWhatWasWritten) {
  RecordBuffer buffer;
  std::string expected;
  for (int i = 0; i < 200; ++i) {
    const std::string cell =
        "cell " + std::to_string(i) + std::string(static_cast<std::size_t>(i), 'x');
    // Room well beyond the bytes written, as for a piece of 4096.
    WriteInRoom(buffer, cell, 4096);
    buffer.AppendU32(static_cast<std::uint32_t>(i));
    expected += cell;
    expected.append({static_cast<char>(i), 0, 0, 0});
  }
  EXPECT_EQ(buffer.View(), expected);
  buffer.CutTo(10);
  EXPECT_EQ(buffer.View(), expected.substr(0, 10));
  buffer.CutTo(20);  // never lengthens
  EXPECT_EQ(buffer.size(), 10u);
}

TEST(RecordBuffer, AMovedFromBufferIsEmptyAndUsable) {
  RecordBuffer first;
  first.Append("abc");
  RecordBuffer second = std::move(first);
  EXPECT_EQ(second.View(), "abc");
  EXPECT_EQ(first.size(), 0u);  // NOLINT(bugprone-use-after-move): what is checked
  first.Append("de");
  EXPECT_EQ(first.View(), "de");
  second = std::move(first);
  EXPECT_EQ(second.View(), "de");
  second.Clear();
  EXPECT_TRUE(second.View().empty());
}

}  // namespace
