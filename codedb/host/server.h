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

#include "codedb/host/odbc_connection.h"
#include "codedb/host/program_channel.h"
#include "codedb/wire/protocol.h"

namespace codedb::host {

// What the host tells as it works. Test builds pass hooks that make it fail
// on purpose, the ways a driver fails; the shipped host passes none.
class ServerHooks {
 public:
  virtual ~ServerHooks() = default;
  // A request has been read; true when the hook has answered it itself.
  virtual bool RequestRead(std::string_view payload, ProgramChannel& channel) = 0;
  // A record of the current request has been read.
  virtual void RecordRead() = 0;
};

// Tells the program, in place of the host's first answer, why this host
// cannot work; the program then fails what it started the host for with `why`.
void RefuseToServe(ProgramChannel& channel, std::string_view why);

class Server {
 public:
  explicit Server(ProgramChannel& channel, ServerHooks* hooks = nullptr);

  // Answers requests until the program goes.
  void Serve();

 private:
  // A recordset and the records read from it but not yet sent.
  struct Entry {
    std::unique_ptr<OdbcRecordset> recordset;
    RecordBuffer records;
    std::uint32_t count = 0;
    std::uint32_t run_records = 0;  // how many records its next run holds at most
    bool ended = false;
    Text error;
  };

  // The reply to a request; empty for one that has none.
  std::string Answer(std::string_view payload);
  std::string Open(const wire::protocol::DecodedRequest& request);
  std::string Close();
  std::string Execute(const wire::protocol::DecodedRequest& request);
  std::string Fetch(std::uint32_t id);
  std::string Rewind(std::uint32_t id);
  void CloseRecordset(std::uint32_t id);

  // Reads records into the entry until it holds a whole run or its records
  // end; reading ahead, it stops as soon as a request waits.
  void Fill(Entry& entry, bool reading_ahead);
  // The entry's records as a kRows reply, appended to `reply`.
  void TakeRecords(Entry& entry, wire::protocol::Writer& reply);
  Entry* Find(std::uint32_t id);

  ProgramChannel& channel_;
  ServerHooks* hooks_;
  std::unique_ptr<OdbcConnection> connection_;
  std::map<std::uint32_t, Entry> recordsets_;
  std::uint32_t next_id_ = 1;
  std::optional<std::uint32_t> read_ahead_;  // the recordset to read ahead
};

}  // namespace codedb::host
