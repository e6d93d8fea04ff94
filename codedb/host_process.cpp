/*
 * Frames the program's traffic with the driver host. Send writes a whole frame and Receive reads a
 * header and then the payload it announces. Both loop over partial WriteSome/ReadSome calls under
 * one deadline and pass the first outcome other than kDone up unchanged, leaving a partly written
 * frame or a partly filled buffer.
 */
#include "codedb/host_process.h"

#include "codedb/protocol.h"

namespace codedb {

HostProcess::Outcome HostProcess::Send(std::string_view frame, Deadline deadline) {
  while (!frame.empty()) {
    std::size_t done = 0;
    const Outcome outcome = WriteSome(frame.data(), frame.size(), deadline, done);
    if (outcome != Outcome::kDone) return outcome;
    // A write may take only part of the frame; `done` is how much, and the rest goes next round.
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
  char header[protocol::kHeaderSize];
  const Outcome got_header = ReadExactly(header, sizeof header, deadline);
  if (got_header != Outcome::kDone) return got_header;
  const std::uint32_t length = protocol::PayloadLength(header);
  // A length above kMaxPayload is treated as a host that is gone, and nothing is allocated for it.
  if (length > protocol::kMaxPayload) return Outcome::kGone;
  payload.resize(length);
  return ReadExactly(payload.data(), length, deadline);
}

}  // namespace codedb
