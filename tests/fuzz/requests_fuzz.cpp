// Requests as the driver host reads them: whatever the bytes, decoding never
// reads outside them, and a request taken as whole is one the program could
// have sent: written again, it gives the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "codedb/wire/protocol.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using codedb::wire::protocol::Request;
  const std::string_view payload(reinterpret_cast<const char*>(data), size);
  const auto request = codedb::wire::protocol::DecodeRequest(payload);
  if (!request) return 0;
  codedb::wire::protocol::Writer writer;
  writer.U8(static_cast<std::uint8_t>(request->kind));
  switch (request->kind) {
    case Request::kOpen:
      writer.Text(request->connection_string);
      writer.Text(request->checked_path);
      writer.U8(request->read_only);
      writer.U8(request->no_prompt);
      break;
    case Request::kClose:
      break;
    case Request::kExecute:
      writer.Text(request->statement);
      break;
    case Request::kFetch:
    case Request::kRewind:
    case Request::kCloseRecordset:
      writer.U32(request->recordset);
      break;
  }
  const std::string frame = writer.Finish();
  if (frame.substr(codedb::wire::protocol::kHeaderSize) != payload) std::abort();
  return 0;
}
