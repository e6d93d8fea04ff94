#include "codedb/record_batch.h"

#include "codedb/protocol.h"

namespace codedb {

bool RecordBatch::Parse(std::string payload, std::size_t at, std::size_t columns) {
  payload_ = std::move(payload);
  columns_ = columns;
  cells_.clear();
  protocol::Reader reader(std::string_view(payload_).substr(at));
  ended_ = reader.U8() != 0;
  error_ = text::Text(reader.Text());
  count_ = reader.U32();
  if (!reader.Ok() || (columns == 0 && count_ != 0)) return false;
  cells_.reserve(std::size_t{count_} * columns);
  for (std::size_t i = 0; i < std::size_t{count_} * columns; ++i) {
    bool is_null = false;
    const std::string_view bytes = reader.Cell(is_null);
    if (!reader.Ok()) return false;
    const auto offset = static_cast<std::uint32_t>(is_null ? 0 : bytes.data() - payload_.data());
    cells_.push_back(
        {offset, is_null ? protocol::kNullCell : static_cast<std::uint32_t>(bytes.size())});
  }
  return reader.AtEnd();
}

std::string_view RecordBatch::Cell(std::uint32_t record, std::size_t column, bool& is_null) const {
  const CellSpan& cell = cells_[std::size_t{record} * columns_ + column];
  is_null = cell.length == protocol::kNullCell;
  if (is_null) return {};
  return std::string_view(payload_).substr(cell.offset, cell.length);
}

}  // namespace codedb
