#pragma once
// The host's replies as the program reads them. The host is the part we
// expect to go wrong, so a reply is believed only once every count, length
// and kind in it has been checked against the protocol and the bytes there.
#include <cstdint>
#include <string>
#include <vector>

#include "codedb/link/record_batch.h"
#include "codedb/wire/cell_format.h"
#include "text/text.h"

namespace codedb::link {

using text::Text;

struct ColumnInfo {
  Text name;
  wire::Storage storage = wire::Storage::kNone;
};

// A statement's result as the host opened it.
struct OpenedRecordset {
  std::uint32_t id = 0;
  std::vector<ColumnInfo> columns;
  RecordBatch first;
};

// What a reply says: the request succeeded, the driver failed it (with its
// reason), or the reply breaks the protocol (with what is wrong with it).
enum class Verdict { kSucceeded, kFailed, kBroken };

template <typename Content>
struct ReadReply {
  Verdict verdict = Verdict::kBroken;
  Text reason;  // the driver's for kFailed, ours for kBroken
  Content content{};
};

struct Nothing {};

// The reply to kOpen: kDone or kFailed.
ReadReply<Nothing> ReadOpenReply(std::string_view payload);
// The reply to kExecute: kRecordset or kFailed.
ReadReply<OpenedRecordset> ReadRecordsetReply(std::string payload);
// The reply to kFetch or kRewind for a recordset of `columns` columns: kRows or kFailed.
ReadReply<RecordBatch> ReadRowsReply(std::string payload, std::size_t columns);

}  // namespace codedb::link
