/*
 * Decodes the host's replies to open, recordset and fetch requests. Each reply starts with a kind
 * byte. OtherThan handles a driver failure, which becomes kFailed with its reason, or any
 * unexpected kind, which becomes kBroken. The open reply must end right after its kind. The
 * recordset reply carries an id, its column descriptions and a first run of records. The rows
 * reply carries only records. Both hand the payload to RecordBatch::Parse together with the offset
 * where the records start.
 */
#include "codedb/link/replies.h"

#include <new>
#include <optional>

#include "codedb/wire/protocol.h"

namespace codedb::link {
namespace {

using wire::protocol::Reader;
using wire::protocol::Reply;

// The fewest bytes a column description takes: an empty name and its storage.
constexpr std::uint64_t kSmallestColumn = 5;

template <typename Content>
ReadReply<Content> Broken(const char* why) {
  return {Verdict::kBroken, Text(why), Content{}};
}

// kFailed and its reason, or a broken reply.
template <typename Content>
ReadReply<Content> Failure(Reader& reader) {
  const Text reason(reader.Text());
  // A failure carries exactly one reason text. Any bytes left after it mean the reply itself is
  // broken.
  if (!reader.AtEnd()) return Broken<Content>("a garbled failure");
  return {Verdict::kFailed, reason, Content{}};
}

// Reads the reply's kind: nullopt when it is `expected`, else the whole
// reply, a failure or a broken one.
template <typename Content>
std::optional<ReadReply<Content>> OtherThan(Reply expected, Reader& reader) {
  const auto kind = static_cast<Reply>(reader.U8());
  if (kind == expected) return std::nullopt;
  if (kind == Reply::kFailed) return Failure<Content>(reader);
  return Broken<Content>("a reply of the wrong kind");
}

}  // namespace

ReadReply<Nothing> ReadOpenReply(std::string_view payload) {
  Reader reader(payload);
  if (auto other = OtherThan<Nothing>(Reply::kDone, reader)) return *other;
  if (!reader.AtEnd()) return Broken<Nothing>("bytes after its end");
  return {Verdict::kSucceeded, {}, {}};
}

ReadReply<OpenedRecordset> ReadRecordsetReply(std::string payload) {
  // The reader views `payload`, so it is used only up to records_at; after that the payload moves
  // into the batch.
  Reader reader(payload);
  if (auto other = OtherThan<OpenedRecordset>(Reply::kRecordset, reader)) return std::move(*other);
  ReadReply<OpenedRecordset> read{Verdict::kSucceeded, {}, {}};
  OpenedRecordset& opened = read.content;
  opened.id = reader.U32();
  const std::uint32_t count = reader.U32();
  if (!reader.Ok()) return Broken<OpenedRecordset>("cut short");
  // Each column takes at least 5 bytes, so 100 columns need 500 bytes left. Checking before
  // reserve stops a garbled count from allocating.
  if (count > reader.Remaining() / kSmallestColumn) {
    return Broken<OpenedRecordset>("more columns than bytes");
  }
  try {
    opened.columns.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
      Text name(reader.Text());
      const std::uint8_t storage = reader.U8();
      if (!reader.Ok()) return Broken<OpenedRecordset>("a column past the end of the reply");
      // Storage values above kNone are unknown and would not fit the enum.
      if (storage > static_cast<std::uint8_t>(wire::Storage::kNone)) {
        return Broken<OpenedRecordset>("a column of no known kind");
      }
      opened.columns.push_back({std::move(name), static_cast<wire::Storage>(storage)});
    }
  } catch (const std::bad_alloc&) {
    return Broken<OpenedRecordset>("no memory for the columns");
  }
  const std::size_t records_at = reader.Offset();
  if (const char* why = opened.first.Parse(std::move(payload), records_at, opened.columns.size())) {
    return Broken<OpenedRecordset>(why);
  }
  return read;
}

ReadReply<RecordBatch> ReadRowsReply(std::string payload, std::size_t columns) {
  Reader reader(payload);
  if (auto other = OtherThan<RecordBatch>(Reply::kRows, reader)) return std::move(*other);
  ReadReply<RecordBatch> read{Verdict::kSucceeded, {}, {}};
  // The records start at offset 1, right after the kind byte, which is the only header a rows
  // reply has.
  if (const char* why = read.content.Parse(std::move(payload), 1, columns)) {
    return Broken<RecordBatch>(why);
  }
  return read;
}

}  // namespace codedb::link
