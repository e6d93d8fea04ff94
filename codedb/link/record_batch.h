#pragma once
// A run of whole records as they came from the driver host, read in place.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "text/text.h"

namespace codedb::link {

enum class CellState { kValue, kNull, kOversize };

class RecordBatch {
 public:
  // An empty batch that ends its recordset.
  RecordBatch() = default;

  // Takes the rows part of a kRows or kRecordset reply, which starts at `at`
  // of its payload. When it is not well formed, or its records do not have
  // `columns` cells each, the batch is left empty and the reason comes back;
  // null when it is whole. Every count is checked against the bytes left
  // before anything is allocated for it.
  const char* Parse(std::string payload, std::size_t at, std::size_t columns);

  std::uint32_t Count() const { return count_; }
  // No records come after these.
  bool Ended() const { return ended_; }
  // What the driver said when the records ended by an error; empty otherwise.
  const text::Text& Error() const { return error_; }
  // The bytes of one cell (record < Count(), column < the columns parsed).
  std::string_view Cell(std::uint32_t record, std::size_t column, CellState& state) const;

 private:
  struct CellSpan {
    std::uint32_t offset;
    std::uint32_t length;  // wire::protocol::kNullCell or kOversizeCell for those
  };

  const char* Fail(const char* why);

  std::string payload_;
  std::vector<CellSpan> cells_;
  std::size_t columns_ = 0;
  std::uint32_t count_ = 0;
  bool ended_ = true;
  text::Text error_;
};

}  // namespace codedb::link
