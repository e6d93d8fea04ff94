#pragma once
// The program's side of the driver host: each operation is one request and
// one reply, within a deadline. A host that dies or misses a deadline is
// stopped, the operation fails like a driver error, and the next operation
// starts a fresh host, connected again to the same file. Not thread-safe but
// for Abort: the code database serialises the rest.
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "codedb/cell_format.h"
#include "codedb/host_process.h"
#include "codedb/protocol.h"
#include "codedb/record_batch.h"

namespace codedb {

struct ColumnInfo {
  Text name;
  Storage storage = Storage::kNone;
};

// A statement's result as the host opened it.
struct OpenedRecordset {
  std::uint32_t id = 0;
  std::vector<ColumnInfo> columns;
  RecordBatch first;
};

class DriverLink {
 public:
  DriverLink();
  ~DriverLink();

  // Connects the host to a database. On failure the previous connection is kept.
  bool Open(const Text& connection_string, const Text& checked_path, bool read_only, bool no_prompt,
            Text& error);
  // Forgets the connection and stops the host; the next Open starts another.
  void Close();

  std::optional<OpenedRecordset> Execute(const Text& statement, Text& error);
  // The next records of recordset `id` of host `host`, which has `columns`
  // columns; an ended batch when that host is gone.
  RecordBatch Fetch(std::uint32_t id, std::uint64_t host, std::size_t columns, Text& error);
  // Runs its statement again; its first records, or nullopt when the driver
  // rejects it now.
  std::optional<RecordBatch> Rewind(std::uint32_t id, std::uint64_t host, std::size_t columns,
                                    Text& error);
  void CloseRecordset(std::uint32_t id, std::uint64_t host);

  // Which host is running: a recordset belongs to the host that opened it.
  std::uint64_t Host() const { return host_number_; }

  // Stops the host at once, so that an operation waiting for it returns; from
  // any thread. Operations fail at once until the next Open.
  void Abort();

 private:
  struct Request;
  // Sends a request and returns the reply's payload; nullopt when the host
  // died or missed the deadline (then stopped, with `error` saying so).
  std::optional<std::string> Exchange(const Request& request, Text& error);
  bool EnsureHost(Text& error);
  std::optional<RecordBatch> RecordsRequest(protocol::Request kind, std::uint32_t id,
                                            std::uint64_t host, std::size_t columns,
                                            const char* doing, Text& error);
  void StopHost(const std::string& why, const char* during, Text& error);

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

}  // namespace codedb
