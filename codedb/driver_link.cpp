#include "codedb/driver_link.h"

#include <cstdio>
#include <utility>

#include "codedb/protocol.h"

namespace codedb {
namespace {

using protocol::Reply;
using std::chrono::seconds;

// Anything that reads the file may meet a stalled share or a hung driver; the
// same 15 seconds as the statement time-out bound each such wait. Closing a
// recordset reads nothing, so a host that cannot do it at once is stuck.
constexpr seconds kReadingDeadline{15};
constexpr seconds kClosingDeadline{2};

// A host started ahead of the first link, and the open it was asked for ahead.
struct EarlyHost {
  std::unique_ptr<HostProcess> process;
  std::optional<std::string> open_sent;  // not yet answered
};

std::mutex early_mutex;
EarlyHost early_host;

EarlyHost TakeEarlyHost() {
  std::lock_guard lock(early_mutex);
  return std::exchange(early_host, EarlyHost{});
}

std::string OpenFrame(const Text& connection_string, const Text& checked_path, bool read_only,
                      bool no_prompt) {
  protocol::Writer writer;
  writer.U8(static_cast<std::uint8_t>(protocol::Request::kOpen));
  writer.Text(connection_string);
  writer.Text(checked_path);
  writer.U8(read_only);
  writer.U8(no_prompt);
  return writer.Finish();
}

Text TextOrFallback(std::string_view text, const char* fallback) {
  return text.empty() ? Text(fallback) : Text(text);
}

}  // namespace

void StartDriverHostEarly() {
  std::string error;
  std::unique_ptr<HostProcess> host = HostProcess::Start(error);
  std::lock_guard lock(early_mutex);
  if (!early_host.process) early_host.process = std::move(host);
}

void OpenOnEarlyHost(const Text& connection_string, const Text& checked_path, bool read_only,
                     bool no_prompt) {
  std::lock_guard lock(early_mutex);
  if (!early_host.process || early_host.open_sent) return;
  std::string frame = OpenFrame(connection_string, checked_path, read_only, no_prompt);
  // A host that cannot take it is left to fail the first operation, which starts another.
  if (early_host.process->Send(frame, std::chrono::steady_clock::now() + kClosingDeadline) ==
      HostProcess::Outcome::kDone) {
    early_host.open_sent = std::move(frame);
  }
}

struct DriverLink::Request {
  std::string frame;
  seconds deadline;
  const char* doing;  // for messages: "opening the database"
};

DriverLink::DriverLink() = default;
DriverLink::~DriverLink() = default;

bool DriverLink::EnsureHost(Text& error) {
  if (aborted_) {
    error = "the database is being closed";
    return false;
  }
  if (!process_) {
    EarlyHost early = TakeEarlyHost();
    std::unique_ptr<HostProcess> process = std::move(early.process);
    sent_early_ = std::move(early.open_sent);
    if (!process) {
      std::string why;
      process = HostProcess::Start(why);
      if (!process) {
        error = Text(why);
        return false;
      }
    }
    std::lock_guard lock(process_mutex_);
    process_ = std::move(process);
    ++host_number_;
    host_connected_ = false;
  }
  if (host_connected_ || !open_request_) return true;
  // A fresh host: connected again to the file the last one had open.
  const std::optional<std::string> reply =
      Exchange({*open_request_, kReadingDeadline, "opening the database again"}, error);
  if (!reply) return false;
  protocol::Reader reader(*reply);
  if (static_cast<Reply>(reader.U8()) != Reply::kDone) {
    error = TextOrFallback(reader.Text(), "the database could not be opened again");
    return false;
  }
  host_connected_ = true;
  return true;
}

void DriverLink::StopHost(const std::string& why, const char* during, Text& error) {
  std::unique_ptr<HostProcess> process;
  {
    std::lock_guard lock(process_mutex_);
    process = std::move(process_);
  }
  process->Kill();
  const std::string ending = why.empty() ? "ended by " + process->Ending() : why;
  const std::string line = "the database driver " + ending + " while " + during;
  if (!aborted_)
    std::fprintf(stderr, "zelvaro: %s; it starts afresh for the next operation\n", line.c_str());
  error = Text(line);
  host_connected_ = false;
}

std::optional<std::string> DriverLink::Exchange(const Request& request, Text& error) {
  if (aborted_ || !process_) {
    error = aborted_ ? "the database is being closed" : "the database driver is not running";
    return std::nullopt;
  }
  const Deadline deadline = std::chrono::steady_clock::now() + request.deadline;
  std::string payload;
  // A request sent before this link took the host is not sent again; any
  // other waits until that one's answer, which nobody wants then, is in.
  const std::optional<std::string> sent_early = std::exchange(sent_early_, std::nullopt);
  HostProcess::Outcome outcome = HostProcess::Outcome::kDone;
  if (sent_early && *sent_early != request.frame) outcome = process_->Receive(payload, deadline);
  if (outcome == HostProcess::Outcome::kDone && sent_early != request.frame) {
    outcome = process_->Send(request.frame, deadline);
  }
  if (outcome == HostProcess::Outcome::kDone) outcome = process_->Receive(payload, deadline);
  if (outcome == HostProcess::Outcome::kDone) return payload;
  StopHost(outcome == HostProcess::Outcome::kTimedOut
               ? "gave no answer within " + std::to_string(request.deadline.count()) + " s"
               : "",
           request.doing, error);
  return std::nullopt;
}

bool DriverLink::Open(const Text& connection_string, const Text& checked_path, bool read_only,
                      bool no_prompt, Text& error) {
  aborted_ = false;
  std::string frame = OpenFrame(connection_string, checked_path, read_only, no_prompt);
  if (!EnsureHost(error)) return false;
  const std::optional<std::string> reply =
      Exchange({frame, kReadingDeadline, "opening the database"}, error);
  if (!reply) return false;
  protocol::Reader reader(*reply);
  if (static_cast<Reply>(reader.U8()) != Reply::kDone) {
    error = TextOrFallback(reader.Text(), "the database could not be opened");
    return false;
  }
  open_request_ = std::move(frame);
  host_connected_ = true;
  return true;
}

void DriverLink::Close() {
  std::unique_ptr<HostProcess> process;
  {
    std::lock_guard lock(process_mutex_);
    process = std::move(process_);
  }
  open_request_.reset();
  sent_early_.reset();
  host_connected_ = false;
  aborted_ = false;
}

std::optional<OpenedRecordset> DriverLink::Execute(const Text& statement, Text& error) {
  if (!EnsureHost(error)) return std::nullopt;
  protocol::Writer writer;
  writer.U8(static_cast<std::uint8_t>(protocol::Request::kExecute));
  writer.Text(statement);
  std::optional<std::string> reply =
      Exchange({writer.Finish(), kReadingDeadline, "running a statement"}, error);
  if (!reply) return std::nullopt;
  protocol::Reader reader(*reply);
  const auto kind = static_cast<Reply>(reader.U8());
  if (kind != Reply::kRecordset) {
    error = TextOrFallback(reader.Text(), "the statement was rejected");
    return std::nullopt;
  }
  OpenedRecordset opened;
  opened.id = reader.U32();
  const std::uint32_t count = reader.U32();
  for (std::uint32_t i = 0; i < count && reader.Ok(); ++i) {
    Text name(reader.Text());
    opened.columns.push_back({std::move(name), static_cast<Storage>(reader.U8())});
  }
  const std::size_t records_at = reply->size() - reader.Remaining();
  if (!reader.Ok() || !opened.first.Parse(std::move(*reply), records_at, opened.columns.size())) {
    StopHost("answered out of turn", "running a statement", error);
    return std::nullopt;
  }
  return opened;
}

std::optional<RecordBatch> DriverLink::RecordsRequest(protocol::Request kind, std::uint32_t id,
                                                      std::uint64_t host, std::size_t columns,
                                                      const char* doing, Text& error) {
  // A recordset of a host that is gone has nothing more to give.
  if (host != host_number_ || !process_) return RecordBatch();
  protocol::Writer writer;
  writer.U8(static_cast<std::uint8_t>(kind));
  writer.U32(id);
  std::optional<std::string> reply = Exchange({writer.Finish(), kReadingDeadline, doing}, error);
  if (!reply) return RecordBatch();
  protocol::Reader reader(*reply);
  const auto answer = static_cast<Reply>(reader.U8());
  if (answer == Reply::kFailed) {
    error = TextOrFallback(reader.Text(), "the records could not be read");
    return std::nullopt;
  }
  RecordBatch batch;
  if (answer != Reply::kRows || !batch.Parse(std::move(*reply), 1, columns)) {
    StopHost("answered out of turn", doing, error);
    return RecordBatch();
  }
  if (!batch.Error().empty()) error = batch.Error();
  return batch;
}

RecordBatch DriverLink::Fetch(std::uint32_t id, std::uint64_t host, std::size_t columns,
                              Text& error) {
  return RecordsRequest(protocol::Request::kFetch, id, host, columns, "reading records", error)
      .value_or(RecordBatch());
}

std::optional<RecordBatch> DriverLink::Rewind(std::uint32_t id, std::uint64_t host,
                                              std::size_t columns, Text& error) {
  return RecordsRequest(protocol::Request::kRewind, id, host, columns, "running a statement again",
                        error);
}

void DriverLink::CloseRecordset(std::uint32_t id, std::uint64_t host) {
  if (host != host_number_ || !process_) return;
  protocol::Writer writer;
  writer.U8(static_cast<std::uint8_t>(protocol::Request::kCloseRecordset));
  writer.U32(id);
  Text ignored;
  Exchange({writer.Finish(), kClosingDeadline, "closing a recordset"}, ignored);
}

void DriverLink::Abort() {
  aborted_ = true;
  std::lock_guard lock(process_mutex_);
  if (process_) process_->Kill();
}

}  // namespace codedb
