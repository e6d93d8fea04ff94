// The driver host's frame reader, fed a byte stream through a real socket:
// it hands on exactly the frames the stream holds, in order, stops at the
// first header that announces more than a frame may hold or more than the
// stream has, and never reads outside what it got.
#include <sys/socket.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "codedb/host/program_channel.h"
#include "codedb/wire/protocol.h"

namespace {

// The frames a stream holds, read by the plain rule.
std::vector<std::string> FramesIn(std::string_view stream) {
  std::vector<std::string> frames;
  while (stream.size() >= codedb::wire::protocol::kHeaderSize) {
    const std::uint32_t length = codedb::wire::protocol::PayloadLength(stream.data());
    if (length > codedb::wire::protocol::kMaxPayload ||
        length > stream.size() - codedb::wire::protocol::kHeaderSize) {
      break;
    }
    frames.emplace_back(stream.substr(codedb::wire::protocol::kHeaderSize, length));
    stream.remove_prefix(codedb::wire::protocol::kHeaderSize + length);
  }
  return frames;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The socket buffer holds the whole of a fuzzer's input.
  if (size > 64 * 1024) return 0;
  int ends[2];
  if (socketpair(AF_UNIX, SOCK_STREAM, 0, ends) != 0) std::abort();
  const std::string_view stream(reinterpret_cast<const char*>(data), size);
  for (std::string_view left = stream; !left.empty();) {
    const ssize_t sent = write(ends[0], left.data(), left.size());
    if (sent <= 0) std::abort();
    left.remove_prefix(static_cast<std::size_t>(sent));
  }
  close(ends[0]);
  codedb::host::ProgramChannel channel(std::to_string(ends[1]).c_str());
  std::vector<std::string> read;
  std::string payload;
  while (channel.Read(payload)) read.push_back(payload);
  close(ends[1]);
  if (read != FramesIn(stream)) std::abort();
  return 0;
}
