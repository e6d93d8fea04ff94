#pragma once
// The messages between the program and its driver host: frames of a 32-bit
// little-endian length and a payload whose first byte says what it is.
// Numbers are little-endian; a text is its length (32 bits) and its bytes.
#include <cstdint>
#include <string>
#include <string_view>

namespace codedb::protocol {

// A payload larger than this is taken for a broken peer.
inline constexpr std::uint32_t kMaxPayload = 64u << 20;
inline constexpr std::size_t kHeaderSize = 4;

// What the program asks. Each request has exactly one reply.
enum class Request : std::uint8_t {
  kOpen = 1,        // connection string, file to check, read-only, no-prompt -> kDone | kFailed
  kClose,           // -> kDone
  kExecute,         // statement -> kRecordset | kFailed
  kFetch,           // recordset -> kRows
  kRewind,          // recordset -> kRows | kFailed (the statement runs again)
  kCloseRecordset,  // recordset -> kDone
};

// What the host answers.
enum class Reply : std::uint8_t {
  kDone = 1,
  kFailed,     // the driver's diagnostics
  kRecordset,  // id, columns (name, storage), then rows as kRows
  kRows,       // whether the recordset ended, the driver's diagnostics when it
               // ended by an error, the row count, then every cell of every row
};

// A cell's length for NULL.
inline constexpr std::uint32_t kNullCell = 0xFFFFFFFF;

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
  // Bytes of a cell: length, then the bytes; null for a NULL cell.
  std::string_view Cell(bool& is_null);
  bool Ok() const { return ok_; }
  bool AtEnd() const { return ok_ && at_ == in_.size(); }
  std::size_t Remaining() const { return in_.size() - at_; }

 private:
  bool Take(std::size_t count);

  std::string_view in_;
  std::size_t at_ = 0;
  bool ok_ = true;
};

// The payload length a frame header announces.
std::uint32_t PayloadLength(const char* header);

}  // namespace codedb::protocol
