#include "codedb/link/host_process.h"

#include <algorithm>
#include <system_error>
#include <thread>

#include "codedb/wire/protocol.h"

namespace codedb::link {

HostProcess::Outcome HostProcess::Send(std::string_view frame, Deadline deadline) {
  while (!frame.empty()) {
    std::size_t done = 0;
    const Outcome outcome = WriteSome(frame.data(), frame.size(), deadline, done);
    if (outcome != Outcome::kDone) return outcome;
    frame.remove_prefix(done);
  }
  return Outcome::kDone;
}

// Reads exactly `size` bytes into `to`.
HostProcess::Outcome HostProcess::ReadExactly(char* to, std::size_t size, Deadline deadline) {
  while (size > 0) {
    std::size_t done = 0;
    const Outcome outcome = ReadSome(to, size, deadline, done);
    if (outcome != Outcome::kDone) return outcome;
    to += done;
    size -= done;
  }
  return Outcome::kDone;
}

HostProcess::Outcome HostProcess::Receive(std::string& payload, Deadline deadline) {
  // The host answers one request with one frame, so nothing follows it.
  char header[wire::protocol::kHeaderSize];
  const Outcome got_header = ReadExactly(header, sizeof header, deadline);
  if (got_header != Outcome::kDone) return got_header;
  const std::uint32_t length = wire::protocol::PayloadLength(header);
  if (length > wire::protocol::kMaxPayload) return Outcome::kBrokeProtocol;
  // Grown with the bytes that arrive, not by what the header announces.
  constexpr std::size_t kStep = 1 << 20;
  payload.clear();
  while (payload.size() < length) {
    const std::size_t had = payload.size();
    payload.resize(had + std::min<std::size_t>(length - had, kStep));
    const Outcome got = ReadExactly(payload.data() + had, payload.size() - had, deadline);
    if (got != Outcome::kDone) return got;
  }
  return Outcome::kDone;
}

void EndInBackground(std::unique_ptr<HostProcess> process) {
  if (!process) return;
  process->Kill();
  try {
    std::thread([process = std::move(process)] { process->Ending(); }).detach();
  } catch (const std::system_error&) {
    // No thread to spare: the host is killed already; reaping it here waits
    // only in the rare case that it cannot die at once.
  }
}

}  // namespace codedb::link
