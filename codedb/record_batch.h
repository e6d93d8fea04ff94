#pragma once
// A run of whole records as they came from the driver host, read in place.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "text/text.h"

namespace codedb {

class RecordBatch {
 public:
  // An empty batch that ends its recordset.
  RecordBatch() = default;

  // Takes a kRows reply (its payload past the reply byte). False when it is not
  // well formed, or its records do not have `columns` cells each.
  bool Parse(std::string payload, std::size_t at, std::size_t columns);

  std::uint32_t Count() const { return count_; }
  // No records come after these.
  bool Ended() const { return ended_; }
  // What the driver said when the records ended by an error; empty otherwise.
  const text::Text& Error() const { return error_; }
  // The bytes of one cell; `is_null` for NULL.
  std::string_view Cell(std::uint32_t record, std::size_t column, bool& is_null) const;

 private:
  struct CellSpan {
    std::uint32_t offset;
    std::uint32_t length;  // protocol::kNullCell for NULL
  };

  std::string payload_;
  std::vector<CellSpan> cells_;
  std::size_t columns_ = 0;
  std::uint32_t count_ = 0;
  bool ended_ = true;
  text::Text error_;
};

}  // namespace codedb
