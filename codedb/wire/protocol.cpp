#include "codedb/wire/protocol.h"

namespace codedb::wire::protocol {

void PutU32(char* at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<char>(value >> (8 * i));
}

namespace {

std::uint32_t GetU32(const char* at) {
  std::uint32_t value = 0;
  for (int i = 0; i < 4; ++i) value |= std::uint32_t{static_cast<unsigned char>(at[i])} << (8 * i);
  return value;
}

// A flag byte is 0 or 1; anything else is a garbled message.
std::optional<bool> Flag(Reader& reader) {
  const std::uint8_t value = reader.U8();
  if (value > 1) return std::nullopt;
  return value == 1;
}

}  // namespace

void Writer::U32(std::uint32_t value) {
  char bytes[4];
  PutU32(bytes, value);
  out_.append(bytes, 4);
}

void Writer::Text(std::string_view text) {
  U32(static_cast<std::uint32_t>(text.size()));
  out_.append(text);
}

std::size_t Writer::Placeholder() {
  const std::size_t at = out_.size();
  U32(0);
  return at;
}

void Writer::Fill(std::size_t at, std::uint32_t value) { PutU32(out_.data() + at, value); }

std::string Writer::Finish() {
  Fill(0, static_cast<std::uint32_t>(out_.size() - kHeaderSize));
  return std::move(out_);
}

bool Reader::Take(std::uint64_t count) {
  if (!ok_ || count > Remaining()) {
    ok_ = false;
    return false;
  }
  at_ += static_cast<std::size_t>(count);
  return true;
}

std::uint8_t Reader::U8() { return Take(1) ? static_cast<std::uint8_t>(in_[at_ - 1]) : 0; }

std::uint32_t Reader::U32() { return Take(4) ? GetU32(in_.data() + at_ - 4) : 0; }

std::string_view Reader::Text() {
  const std::uint32_t length = U32();
  return Take(length) ? in_.substr(at_ - length, length) : std::string_view();
}

std::string_view Reader::Cell(std::uint32_t& length) {
  length = U32();
  if (length == kNullCell || length == kOversizeCell) return {};
  return Take(length) ? in_.substr(at_ - length, length) : std::string_view();
}

std::uint32_t PayloadLength(const char* header) { return GetU32(header); }

std::optional<DecodedRequest> DecodeRequest(std::string_view payload) {
  Reader reader(payload);
  DecodedRequest request;
  request.kind = static_cast<Request>(reader.U8());
  switch (request.kind) {
    case Request::kOpen: {
      request.connection_string = reader.Text();
      request.checked_path = reader.Text();
      const std::optional<bool> read_only = Flag(reader);
      const std::optional<bool> no_prompt = Flag(reader);
      if (!read_only || !no_prompt) return std::nullopt;
      request.read_only = *read_only;
      request.no_prompt = *no_prompt;
      break;
    }
    case Request::kClose:
      break;
    case Request::kExecute:
      request.statement = reader.Text();
      break;
    case Request::kFetch:
    case Request::kRewind:
    case Request::kCloseRecordset:
      request.recordset = reader.U32();
      break;
    default:
      return std::nullopt;
  }
  if (!reader.AtEnd()) return std::nullopt;
  return request;
}

}  // namespace codedb::wire::protocol
