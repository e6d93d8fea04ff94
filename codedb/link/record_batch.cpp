/*
 * Turns the rows part of a reply into a table of cell spans, each an offset and a length into the
 * payload the batch keeps, so that no cell is copied. Parse checks every count against the bytes
 * left before it reserves room for it. Cell finds a span at record times columns plus column and
 * turns the two length markers into a null or an oversize state. Any failure leaves the default
 * batch: no records and ended.
 */
#include "codedb/link/record_batch.h"

#include <new>

#include "codedb/wire/protocol.h"

namespace codedb::link {
namespace {

// The fewest bytes a cell takes: its length field.
constexpr std::uint64_t kSmallestCell = 4;

}  // namespace

// Resetting to the default batch leaves count 0 and ended true, so a caller that ignores the
// reason still sees an empty, finished recordset.
const char* RecordBatch::Fail(const char* why) {
  *this = RecordBatch();
  return why;
}

const char* RecordBatch::Parse(std::string payload, std::size_t at, std::size_t columns) {
  *this = RecordBatch();
  if (payload.size() > wire::protocol::kMaxPayload) return Fail("a reply larger than a frame");
  if (at > payload.size()) return Fail("records past the end of the reply");
  payload_ = std::move(payload);
  columns_ = columns;
  wire::protocol::Reader reader(std::string_view(payload_).substr(at));
  const std::uint8_t ended = reader.U8();
  error_ = text::Text(reader.Text());
  count_ = reader.U32();
  if (!reader.Ok()) return Fail("records cut short");
  // Only 0 and 1 are allowed, so a stray byte is not quietly read as true.
  if (ended > 1) return Fail("a garbled end-of-records flag");
  ended_ = ended == 1;
  if (columns == 0 && count_ != 0) return Fail("records without columns");
  // In 64 bits, so that no product wraps at any word size.
  const std::uint64_t cells = std::uint64_t{count_} * columns;
  // Every cell takes at least its 4-byte length field, so 1000 records of 3 columns, which is 3000
  // cells, need 12000 bytes left. A smaller remainder fails before reserve can ask for a huge
  // block.
  if (cells > reader.Remaining() / kSmallestCell) return Fail("more records than bytes");
  try {
    cells_.reserve(static_cast<std::size_t>(cells));
  } catch (const std::bad_alloc&) {
    return Fail("no memory for the records");
  }
  for (std::uint64_t i = 0; i < cells; ++i) {
    std::uint32_t length = 0;
    const std::string_view bytes = reader.Cell(length);
    if (!reader.Ok()) return Fail("a cell past the end of the reply");
    // The reader views payload_, so the cell's pointer minus payload_'s start is its offset. Empty
    // cells, meaning NULL, oversize or zero-length ones, store 0 and never read it.
    const auto offset =
        static_cast<std::uint32_t>(bytes.empty() ? 0 : bytes.data() - payload_.data());
    cells_.push_back({offset, length});
  }
  if (!reader.AtEnd()) return Fail("bytes after the last record");
  return nullptr;
}

std::string_view RecordBatch::Cell(std::uint32_t record, std::size_t column,
                                   CellState& state) const {
  // There is no bounds check. The caller must keep record below Count() and column below the
  // parsed column count.
  const CellSpan& cell = cells_[std::size_t{record} * columns_ + column];
  if (cell.length == wire::protocol::kNullCell) {
    state = CellState::kNull;
    return {};
  }
  if (cell.length == wire::protocol::kOversizeCell) {
    state = CellState::kOversize;
    return {};
  }
  state = CellState::kValue;
  return std::string_view(payload_).substr(cell.offset, cell.length);
}

}  // namespace codedb::link
