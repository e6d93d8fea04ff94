#pragma once
// The program's side of the driver host: each operation is one request and
// one reply, within a time limit. A host that dies, misses the limit or
// sends a reply that breaks the protocol is stopped, the operation fails like
// a driver error, and the next operation starts a fresh host, connected again
// to the same file. Not thread-safe but for Abort: the code database
// serialises the rest.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "codedb/link/host_process.h"
#include "codedb/link/replies.h"
#include "codedb/wire/protocol.h"

namespace codedb::link {

// How long the program waits for the host's answer: longer than the driver's
// own time-outs, so a driver that honours them answers first.
inline constexpr std::chrono::milliseconds kHostAnswerTimeLimit{
    (wire::protocol::kDriverTimeLimitSeconds + 5) * 1000};

// How long a host may take to start and say it is ready.
inline constexpr std::chrono::milliseconds kHostStartTimeLimit = kHostAnswerTimeLimit;

class DriverLink {
 public:
  DriverLink() = default;
  // Ends the host without waiting for it.
  ~DriverLink();
  DriverLink(const DriverLink&) = delete;
  DriverLink& operator=(const DriverLink&) = delete;

  // Connects the host to a database. On failure the previous connection is kept.
  bool Open(const Text& connection_string, const Text& checked_path, bool read_only, bool no_prompt,
            Text& error);
  // Forgets the connection and ends the host without waiting for it; the
  // next Open starts another.
  void Close();

  // The statement's recordset with its first records; nullopt when it could
  // not be run, with `rejected` set when the driver answered the statement
  // itself with an error, and clear when the driver failed (its process
  // crashed, broke the protocol or gave no answer in time, or it erred before
  // the first record).
  std::optional<OpenedRecordset> Execute(const Text& statement, Text& error, bool& rejected);
  // The next records of recordset `id` of host number `host`, which has
  // `columns` columns; nullopt when they could not be read (that host is gone,
  // or has failed now).
  std::optional<RecordBatch> Fetch(std::uint32_t id, std::uint64_t host, std::size_t columns,
                                   Text& error);
  // Runs its statement again; its first records, or nullopt when that fails.
  std::optional<RecordBatch> Rewind(std::uint32_t id, std::uint64_t host, std::size_t columns,
                                    Text& error);
  // Tells the host to free the recordset, without waiting for it.
  void CloseRecordset(std::uint32_t id, std::uint64_t host);

  // Which host runs now, counted from 1 as they start: a recordset belongs to
  // the host that opened it.
  std::uint64_t HostNumber() const { return host_number_; }

  // How long the next exchanges wait for each answer.
  void SetAnswerTimeLimit(std::chrono::milliseconds limit) { answer_time_limit_ = limit; }

  // Stops the host at once, so that an operation waiting for it returns; from
  // any thread. Operations fail at once until the next Open.
  void Abort();

 private:
  // One request: its frame, and for messages what it does ("opening the database").
  struct Request {
    std::string frame;
    const char* doing;
  };

  // Sends a request and returns the reply's payload; nullopt when the host
  // failed (then stopped, with `error` saying how).
  std::optional<std::string> Exchange(const Request& request, Text& error);
  // Only the reply, to a request sent before.
  std::optional<std::string> AwaitReply(const char* doing, Text& error);
  // Makes `process` the running host, once it says it is ready; one that
  // says why it cannot work is stopped, with `error` saying why.
  bool Adopt(std::unique_ptr<HostProcess> process, Text& error);
  // Starts a host when none runs.
  bool StartHostIfNone(Text& error);
  // A fresh host is connected again to the file the last one had open.
  bool ReconnectIfFresh(Text& error);
  std::optional<RecordBatch> RecordsRequest(wire::protocol::Request kind, std::uint32_t id,
                                            std::uint64_t host, std::size_t columns,
                                            const char* doing, Text& error);
  // The content of a reply; nullopt when the driver failed the request (its
  // reason, or `failed`, in `error`) or the reply broke the protocol (then the
  // host is stopped).
  template <typename Content>
  std::optional<Content> Accept(ReadReply<Content> read, const char* doing, const char* failed,
                                Text& error);
  // The running host, which then is not running for this link any more.
  std::unique_ptr<HostProcess> TakeHost();
  // Ends the host after a failed exchange, and says why in `error` and, but
  // while the database is closed, on stderr.
  // `waited` is how long it was waited for.
  void StopHost(HostProcess::Outcome outcome, const char* doing, std::chrono::milliseconds waited,
                Text& error);
  // The same for a reply that breaks the protocol; `why` says how.
  void StopBrokenHost(const Text& why, const char* doing, Text& error);
  void Report(const std::string& line, Text& error) const;

  std::chrono::milliseconds answer_time_limit_ = kHostAnswerTimeLimit;
  std::mutex process_mutex_;  // guards process_ against Abort
  std::unique_ptr<HostProcess> process_;
  std::uint64_t host_number_ = 0;
  std::atomic<bool> aborted_{false};
  // The last successful open, replayed on a fresh host.
  std::optional<std::string> open_request_;
  bool host_connected_ = false;
};

// Starts a host now, for the first link to take, so that the first connection
// does not wait for the host to start. Safe to call once, from any thread.
void StartDriverHostEarly();
// Sends that host the open request Open would send with these arguments, so
// that it works on it before any link asks. The first link to open takes the
// host and its answer: as its own when it opens the same, and dropped when
// it opens another. Nothing happens without such a host, or when it has been
// asked already.
void OpenOnEarlyHost(const Text& connection_string, const Text& checked_path, bool read_only,
                     bool no_prompt);

}  // namespace codedb::link
