// The host's replies as the program reads them: whatever the bytes, reading
// them never reads outside them, never allocates by a count they do not
// back, and a reply taken as whole gives every cell it promises.
#include <cstddef>
#include <cstdint>
#include <string>

#include "codedb/cell_value.h"
#include "codedb/link/replies.h"

namespace {

void ReadEveryCell(const codedb::link::RecordBatch& batch,
                   const std::vector<codedb::link::ColumnInfo>& columns) {
  for (std::uint32_t record = 0; record < batch.Count(); ++record) {
    for (std::size_t column = 0; column < columns.size(); ++column) {
      codedb::link::CellState state = codedb::link::CellState::kValue;
      const std::string_view bytes = batch.Cell(record, column, state);
      codedb::DecodeCell(
          {columns[column].storage, bytes, state != codedb::link::CellState::kValue});
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string payload(reinterpret_cast<const char*>(data), size);
  codedb::link::ReadOpenReply(payload);

  auto recordset = codedb::link::ReadRecordsetReply(payload);
  if (recordset.verdict == codedb::link::Verdict::kSucceeded) {
    ReadEveryCell(recordset.content.first, recordset.content.columns);
  }

  // The rows of a recordset of 1 to 8 columns of one kind, the kind and the
  // count taken from the first byte.
  if (size > 0) {
    const std::size_t columns = data[0] % 8 + 1;
    const auto storage = static_cast<codedb::wire::Storage>(data[0] / 8 % 10);
    auto rows = codedb::link::ReadRowsReply(payload.substr(1), columns);
    if (rows.verdict == codedb::link::Verdict::kSucceeded) {
      ReadEveryCell(rows.content, std::vector<codedb::link::ColumnInfo>(columns, {"c", storage}));
    }
  }
  return 0;
}
