/*
 * Drives the driver host one request at a time. An operation builds a frame, Exchange sends it and
 * awaits one reply, and Accept sorts the reply into content, a driver error or a broken host. Any
 * failed exchange goes through StopHost or StopBrokenHost, which take the process out of process_,
 * report and hand it to EndInBackground. The next operation then starts a new host, and
 * ReconnectIfFresh replays the last successful open frame on it. host_number_ counts adopted
 * hosts, so requests for a recordset of a host that has ended are refused.
 */
#include "codedb/link/driver_link.h"

#include <cstdio>
#include <utility>

namespace codedb::link {
namespace {

// A host started ahead of the first link, and the open it was asked for ahead.
struct EarlyHost {
  std::unique_ptr<HostProcess> process;
  // The exact frame sent; Open compares it with its own to tell whether the pending reply belongs
  // to it.
  std::optional<std::string> open_sent;  // not yet answered
};

// Guards early_host, which StartDriverHostEarly and OpenOnEarlyHost may reach from other threads
// than the link's.
std::mutex early_mutex;
EarlyHost early_host;

EarlyHost TakeEarlyHost() {
  std::lock_guard lock(early_mutex);
  // Leaves an empty EarlyHost behind, so only the first caller gets the process and any later one
  // finds none.
  return std::exchange(early_host, EarlyHost{});
}

// The frame is compared whole in Open, so the same arguments must give the same bytes.
std::string OpenFrame(const Text& connection_string, const Text& checked_path, bool read_only,
                      bool no_prompt) {
  wire::protocol::Writer writer;
  writer.U8(static_cast<std::uint8_t>(wire::protocol::Request::kOpen));
  writer.Text(connection_string);
  writer.Text(checked_path);
  writer.U8(read_only);
  writer.U8(no_prompt);
  return writer.Finish();
}

std::string RecordsetFrame(wire::protocol::Request kind, std::uint32_t id) {
  wire::protocol::Writer writer;
  writer.U8(static_cast<std::uint8_t>(kind));
  writer.U32(id);
  return writer.Finish();
}

// "20 s", or "250 ms" for a limit a test has shortened.
std::string Describe(std::chrono::milliseconds limit) {
  // 20000 ms gives "20 s"; 250 and 1500 ms give "250 ms" and "1500 ms".
  if (limit.count() % 1000 == 0) return std::to_string(limit.count() / 1000) + " s";
  return std::to_string(limit.count()) + " ms";
}

constexpr const char* kOpening = "opening the database";

// The driver's error that ended a run of records is the operation's error,
// though the records before it are read.
void KeepDriverError(const RecordBatch& batch, Text& error) {
  // An empty batch error leaves whatever `error` already held.
  if (!batch.Error().empty()) error = batch.Error();
}

}  // namespace

void StartDriverHostEarly() {
  std::string error;
  // The start failure's message is dropped: early_host stays empty and the first Open starts a
  // host itself.
  std::unique_ptr<HostProcess> host = HostProcess::Start(error);
  std::lock_guard lock(early_mutex);
  // Only the first host is kept; a later call's host is not stored.
  if (!early_host.process) early_host.process = std::move(host);
}

void OpenOnEarlyHost(const Text& connection_string, const Text& checked_path, bool read_only,
                     bool no_prompt) {
  std::lock_guard lock(early_mutex);
  // Once asked, the host is not asked again, so open_sent always matches the single reply it owes.
  if (!early_host.process || early_host.open_sent) return;
  std::string frame = OpenFrame(connection_string, checked_path, read_only, no_prompt);
  // A host that cannot take it is left to fail the open, which starts another.
  if (early_host.process->Send(frame, std::chrono::steady_clock::now() + kHostAnswerTimeLimit) ==
      HostProcess::Outcome::kDone) {
    // Recorded only when the whole frame went out; otherwise Open does not wait for a reply that
    // may never come.
    early_host.open_sent = std::move(frame);
  }
}

// process_ may be null after a failed exchange; EndInBackground then returns at once.
DriverLink::~DriverLink() { EndInBackground(std::move(process_)); }

bool DriverLink::Adopt(std::unique_ptr<HostProcess> process, Text& error) {
  {
    std::lock_guard lock(process_mutex_);
    // Swapped under the mutex so that Abort on another thread kills either the old host or the new
    // one.
    process_ = std::move(process);
  }
  // Even a host that then fails to be ready gets a new number, so no earlier recordset matches it.
  ++host_number_;
  // The new host has no database open; ReconnectIfFresh replays open_request_ before the next
  // statement.
  host_connected_ = false;
  const char* doing = "starting";
  std::string payload;
  // The host's first frame is its ready answer or its reason for refusing, read before any request
  // is sent.
  const HostProcess::Outcome received =
      process_->Receive(payload, std::chrono::steady_clock::now() + kHostStartTimeLimit);
  if (received != HostProcess::Outcome::kDone) {
    StopHost(received, doing, kHostStartTimeLimit, error);
    return false;
  }
  const bool ready =
      Accept(ReadOpenReply(payload), doing, "the database driver did not start", error).has_value();
  // A host that says it cannot work is ending: the next operation starts another.
  if (!ready) EndInBackground(TakeHost());
  return ready;
}

bool DriverLink::StartHostIfNone(Text& error) {
  if (process_) return true;
  std::string why;
  std::unique_ptr<HostProcess> process = HostProcess::Start(why);
  if (!process) {
    error = Text(why);
    return false;
  }
  return Adopt(std::move(process), error);
}

bool DriverLink::ReconnectIfFresh(Text& error) {
  // Nothing to replay before the first successful Open or after Close.
  if (host_connected_ || !open_request_) return true;
  const char* doing = "opening the database again";
  const std::optional<std::string> reply = Exchange({*open_request_, doing}, error);
  if (!reply ||
      !Accept(ReadOpenReply(*reply), doing, "the database could not be opened again", error)) {
    return false;
  }
  host_connected_ = true;
  return true;
}

template <typename Content>
std::optional<Content> DriverLink::Accept(ReadReply<Content> read, const char* doing,
                                          const char* failed, Text& error) {
  switch (read.verdict) {
    case Verdict::kSucceeded:
      return std::move(read.content);
    case Verdict::kFailed:
      // kFailed leaves the host running; only kBroken stops it.
      error = read.reason.empty() ? Text(failed) : read.reason;
      return std::nullopt;
    case Verdict::kBroken:
      StopBrokenHost(read.reason, doing, error);
      return std::nullopt;
  }
  // Reached only for a verdict value outside the enumeration.
  return std::nullopt;
}

void DriverLink::Report(const std::string& line, Text& error) const {
  // After Abort the failure is expected, so nothing goes to stderr, though `error` is still set.
  if (!aborted_) {
    std::fprintf(stderr, "zelvaro: %s; it starts afresh for the next operation\n", line.c_str());
  }
  error = Text(line);
}

std::unique_ptr<HostProcess> DriverLink::TakeHost() {
  host_connected_ = false;
  std::lock_guard lock(process_mutex_);
  return std::move(process_);
}

void DriverLink::StopHost(HostProcess::Outcome outcome, const char* doing,
                          std::chrono::milliseconds waited, Text& error) {
  std::unique_ptr<HostProcess> process = TakeHost();
  // Abort killed the host, so the outcome tells nothing about the driver.
  if (aborted_) {
    error = Text("the database was closed while ") + doing;
  } else if (outcome == HostProcess::Outcome::kTimedOut) {
    Report("the database driver gave no answer within " + Describe(waited) + " while " + doing,
           error);
  } else if (outcome == HostProcess::Outcome::kBrokeProtocol) {
    Report(std::string("the database driver host sent a reply that breaks the protocol while ") +
               doing + " (a frame larger than any reply)",
           error);
  } else {
    // It closed the channel itself: it is ending, so its status comes at once.
    process->Kill();
    Report("the database driver ended by " + process->Ending() + " while " + doing, error);
  }
  EndInBackground(std::move(process));
}

void DriverLink::StopBrokenHost(const Text& why, const char* doing, Text& error) {
  std::unique_ptr<HostProcess> process = TakeHost();
  Report(std::string("the database driver host sent a reply that breaks the protocol while ") +
             doing + " (" + why + ")",
         error);
  EndInBackground(std::move(process));
}

std::optional<std::string> DriverLink::Exchange(const Request& request, Text& error) {
  // After Abort nothing is sent, so the aborting thread is not raced with a fresh exchange.
  if (aborted_ || !process_) {
    error = aborted_ ? "the database is being closed" : "the database driver is not running";
    return std::nullopt;
  }
  // Send gets this deadline and AwaitReply starts its own, so one request can wait up to twice the
  // limit in all.
  const Deadline deadline = std::chrono::steady_clock::now() + answer_time_limit_;
  const HostProcess::Outcome sent = process_->Send(request.frame, deadline);
  if (sent != HostProcess::Outcome::kDone) {
    StopHost(sent, request.doing, answer_time_limit_, error);
    return std::nullopt;
  }
  return AwaitReply(request.doing, error);
}

std::optional<std::string> DriverLink::AwaitReply(const char* doing, Text& error) {
  std::string payload;
  const HostProcess::Outcome received =
      process_->Receive(payload, std::chrono::steady_clock::now() + answer_time_limit_);
  if (received == HostProcess::Outcome::kDone) return payload;
  StopHost(received, doing, answer_time_limit_, error);
  return std::nullopt;
}

bool DriverLink::Open(const Text& connection_string, const Text& checked_path, bool read_only,
                      bool no_prompt, Text& error) {
  // A new Open clears an earlier Abort.
  aborted_ = false;
  std::string frame = OpenFrame(connection_string, checked_path, read_only, no_prompt);
  std::optional<std::string> reply;
  if (!process_) {
    // The host started early, and its answer to the open sent to it early:
    // this open's own when it opens the same, else dropped.
    EarlyHost early = TakeEarlyHost();
    // A host that fails to start is stopped; StartHostIfNone starts another.
    if (early.process && Adopt(std::move(early.process), error)) {
      if (early.open_sent) {
        // A failed wait has already stopped the host, with `error` saying why.
        reply = AwaitReply(kOpening, error);
        if (!reply) return false;
        // The reply to another open is read and dropped so no frame is left pending; this open is
        // then sent on the same host below.
        if (*early.open_sent != frame) reply.reset();
      }
    }
  }
  if (!reply) {
    // After a successful adoption a host runs, and this returns true at once.
    if (!StartHostIfNone(error)) return false;
    reply = Exchange({frame, kOpening}, error);
    if (!reply) return false;
  }
  if (!Accept(ReadOpenReply(*reply), kOpening, "the database could not be opened", error)) {
    return false;
  }
  // Stored only on success, so a failed Open keeps the previous replay frame.
  open_request_ = std::move(frame);
  host_connected_ = true;
  return true;
}

void DriverLink::Close() {
  EndInBackground(TakeHost());
  open_request_.reset();
  aborted_ = false;
}

std::optional<OpenedRecordset> DriverLink::Execute(const Text& statement, Text& error,
                                                   bool& rejected) {
  rejected = false;
  if (!StartHostIfNone(error) || !ReconnectIfFresh(error)) return std::nullopt;
  wire::protocol::Writer writer;
  writer.U8(static_cast<std::uint8_t>(wire::protocol::Request::kExecute));
  writer.Text(statement);
  const char* doing = "running a statement";
  std::optional<std::string> reply = Exchange({writer.Finish(), doing}, error);
  if (!reply) return std::nullopt;
  ReadReply<OpenedRecordset> read = ReadRecordsetReply(std::move(*reply));
  // True only when the host answered with a driver failure; a lost or broken host leaves it false.
  rejected = read.verdict == Verdict::kFailed;
  std::optional<OpenedRecordset> opened =
      Accept(std::move(read), doing, "the statement was rejected", error);
  if (!opened) return std::nullopt;
  // `error` is set even when records came back, if the driver ended the run with an error.
  KeepDriverError(opened->first, error);
  // The statement ran, but its records failed before the first: nothing to show.
  if (opened->first.Count() == 0 && !opened->first.Error().empty()) {
    // The host still numbers host_number_ here, so the close is sent to it.
    CloseRecordset(opened->id, host_number_);
    return std::nullopt;
  }
  return opened;
}

std::optional<RecordBatch> DriverLink::RecordsRequest(wire::protocol::Request kind,
                                                      std::uint32_t id, std::uint64_t host,
                                                      std::size_t columns, const char* doing,
                                                      Text& error) {
  // A recordset of a host that is gone cannot give the rest of its records;
  // the error that ended that host said why.
  if (host != host_number_ || !process_) return std::nullopt;
  std::optional<std::string> reply = Exchange({RecordsetFrame(kind, id), doing}, error);
  if (!reply) return std::nullopt;
  std::optional<RecordBatch> batch = Accept(ReadRowsReply(std::move(*reply), columns), doing,
                                            "the records could not be read", error);
  // A batch can hold records and an error both; the records are returned, the error is kept.
  if (batch) KeepDriverError(*batch, error);
  return batch;
}

std::optional<RecordBatch> DriverLink::Fetch(std::uint32_t id, std::uint64_t host,
                                             std::size_t columns, Text& error) {
  return RecordsRequest(wire::protocol::Request::kFetch, id, host, columns, "reading records",
                        error);
}

std::optional<RecordBatch> DriverLink::Rewind(std::uint32_t id, std::uint64_t host,
                                              std::size_t columns, Text& error) {
  return RecordsRequest(wire::protocol::Request::kRewind, id, host, columns,
                        "running a statement again", error);
}

void DriverLink::CloseRecordset(std::uint32_t id, std::uint64_t host) {
  // A recordset of an ended host has nothing to free, and after Abort nothing is sent.
  if (host != host_number_ || !process_ || aborted_) return;
  const HostProcess::Outcome sent =
      process_->Send(RecordsetFrame(wire::protocol::Request::kCloseRecordset, id),
                     std::chrono::steady_clock::now() + answer_time_limit_);
  Text ignored;
  // No reply is awaited; a failed send still ends the host, and its message goes only to stderr.
  if (sent != HostProcess::Outcome::kDone) {
    StopHost(sent, "closing a recordset", answer_time_limit_, ignored);
  }
}

void DriverLink::Abort() {
  // Set before taking the lock so that an exchange returning from the killed host sees it and
  // reports the close, not a driver failure.
  aborted_ = true;
  std::lock_guard lock(process_mutex_);
  if (process_) process_->Kill();
}

}  // namespace codedb::link
