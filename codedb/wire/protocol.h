#pragma once
// The messages between the program and its driver host: frames of a 32-bit
// little-endian length and a payload whose first byte says what it is.
// Numbers are little-endian; a text is its length (32 bits) and its bytes.
// Neither side trusts the other's bytes: every length is checked against
// what is left before it is used.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace codedb::wire::protocol {

// A payload larger than this is taken for a broken peer.
inline constexpr std::uint32_t kMaxPayload = 64u << 20;
inline constexpr std::size_t kHeaderSize = 4;

// What the driver may take for a statement or a login before it gives up by
// itself; the program waits a little longer, so such a driver answers first.
inline constexpr int kDriverTimeLimitSeconds = 15;

// The host ships a text or binary value of at most this many bytes, and at
// most kMaxRecordBytes of cells per record; a larger value travels as
// kOversizeCell. A run of records is cut at kRunBytes, so a reply stays well
// within kMaxPayload even with a whole record past the cut.
inline constexpr std::uint32_t kMaxCellBytes = 1u << 20;
inline constexpr std::uint32_t kMaxRecordBytes = 16u << 20;
inline constexpr std::uint32_t kRunBytes = 256u << 10;
static_assert(std::uint64_t{kRunBytes} + kMaxRecordBytes < kMaxPayload / 2);

// A host that has started says so with a kDone before anything else. Then
// the program asks, and each request but kCloseRecordset has exactly one reply.
enum class Request : std::uint8_t {
  kOpen = 1,        // connection string, file to check, read-only, no-prompt -> kDone | kFailed
  kClose,           // -> kDone
  kExecute,         // statement -> kRecordset | kFailed
  kFetch,           // recordset -> kRows | kFailed
  kRewind,          // recordset -> kRows | kFailed (the statement runs again)
  kCloseRecordset,  // recordset -> no reply, so closing never waits for reading ahead
};

// What the host answers.
enum class Reply : std::uint8_t {
  kDone = 1,
  kFailed,     // the driver's diagnostics
  kRecordset,  // id, columns (name, storage), then rows as kRows
  kRows,       // whether the recordset ended (0 or 1), the driver's diagnostics
               // when it ended by an error, the row count, then every cell of every row
};

// A cell's length for NULL, and for a value too large to ship.
inline constexpr std::uint32_t kNullCell = 0xFFFFFFFF;
inline constexpr std::uint32_t kOversizeCell = 0xFFFFFFFE;

// A 32-bit number as the messages carry it, at `at`.
void PutU32(char* at, std::uint32_t value);

class Writer {
 public:
  Writer() { out_.resize(kHeaderSize); }  // the length goes there at the end
  void U8(std::uint8_t value) { out_ += static_cast<char>(value); }
  void U32(std::uint32_t value);
  void Text(std::string_view text);
  // Bytes already in their travelling form.
  void Raw(std::string_view bytes) { out_.append(bytes); }
  // Reserves a 32-bit field to fill in later; returns where it is.
  std::size_t Placeholder();
  void Fill(std::size_t at, std::uint32_t value);
  std::size_t Size() const { return out_.size(); }
  // The whole frame, length included.
  std::string Finish();

 private:
  std::string out_;
};

// Reads a payload; every read fails, and keeps failing, once it would run
// past the end, so a truncated or garbled message is caught once at its end.
class Reader {
 public:
  explicit Reader(std::string_view payload) : in_(payload) {}
  std::uint8_t U8();
  std::uint32_t U32();
  std::string_view Text();
  // Bytes of a cell: length, then the bytes; `length` is the length field,
  // kNullCell and kOversizeCell included, which have no bytes.
  std::string_view Cell(std::uint32_t& length);
  bool Ok() const { return ok_; }
  bool AtEnd() const { return ok_ && at_ == in_.size(); }
  std::size_t Remaining() const { return in_.size() - at_; }
  std::size_t Offset() const { return at_; }

 private:
  bool Take(std::uint64_t count);

  std::string_view in_;
  std::size_t at_ = 0;
  bool ok_ = true;
};

// The payload length a frame header announces.
std::uint32_t PayloadLength(const char* header);

// A request as the host reads it; nullopt for one that breaks the protocol.
struct DecodedRequest {
  Request kind = Request::kClose;
  std::string_view connection_string;  // kOpen
  std::string_view checked_path;       // kOpen
  bool read_only = false;              // kOpen
  bool no_prompt = false;              // kOpen
  std::string_view statement;          // kExecute
  std::uint32_t recordset = 0;         // kFetch, kRewind, kCloseRecordset
};
std::optional<DecodedRequest> DecodeRequest(std::string_view payload);

}  // namespace codedb::wire::protocol
