#pragma once
// The driver host: owns the ODBC connection and does every driver call for
// the program, so that a driver that crashes or hangs takes only this
// process down. Answers one request at a time; between requests it reads
// ahead the records of the recordset last asked for.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "codedb/host/fault_plan.h"
#include "codedb/host/host_channel.h"
#include "codedb/host/odbc_connection.h"
#include "codedb/protocol.h"

namespace codedb {

class Host {
 public:
  Host(HostChannel& channel, FaultPlan faults);

  // Answers requests until the program goes.
  void Serve();

 private:
  // A recordset and the records read from it but not yet sent.
  struct Entry {
    std::unique_ptr<OdbcRecordset> recordset;
    std::string records;
    std::uint32_t count = 0;
    bool ended = false;
    Text error;
  };

  std::string Answer(std::string_view payload);
  std::string Open(protocol::Reader& request);
  std::string Close();
  std::string Execute(protocol::Reader& request);
  std::string Fetch(std::uint32_t id);
  std::string Rewind(std::uint32_t id);
  std::string CloseRecordset(std::uint32_t id);

  // Reads records into the entry until it holds a whole run or its records
  // end; reading ahead, it stops as soon as a request waits.
  void Fill(Entry& entry, bool reading_ahead);
  // The entry's records as a kRows reply, appended to `reply`.
  void TakeRecords(Entry& entry, protocol::Writer& reply);
  Entry* Find(std::uint32_t id);

  HostChannel& channel_;
  FaultPlan faults_;
  std::unique_ptr<OdbcConnection> connection_;
  std::map<std::uint32_t, Entry> recordsets_;
  std::uint32_t next_id_ = 1;
  std::optional<std::uint32_t> read_ahead_;  // the recordset to read ahead
};

}  // namespace codedb
