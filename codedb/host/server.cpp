#include "codedb/host/server.h"

#include <algorithm>

#include "codedb/host/driver_path.h"
#include "codedb/host/file_check.h"
#include "codedb/host/program_watch.h"
#include "codedb/wire/driver_text.h"

namespace codedb::host {
namespace {

using wire::protocol::Reply;
using wire::protocol::Request;

// The first run of records is short, so the window shows its first rows
// early; each later one is twice as long as the one before, up to a longest,
// so a long load makes few round trips while a short result, whose last run
// the program reads after the driver is done, stays short. Either bounds the
// memory.
constexpr std::uint32_t kFirstRunRecords = 512;
constexpr std::uint32_t kLongestRunRecords = 2048;
constexpr std::size_t kRunBytes = wire::protocol::kRunBytes;
// Reading ahead looks for a waiting request this often: often enough that a
// request waits about a millisecond at most, seldom enough to cost nothing.
constexpr std::uint32_t kRecordsBetweenLooks = 256;

std::string Failed(std::string_view why) {
  wire::protocol::Writer reply;
  reply.U8(static_cast<std::uint8_t>(Reply::kFailed));
  reply.Text(why);
  return reply.Finish();
}

std::string Done() {
  wire::protocol::Writer reply;
  reply.U8(static_cast<std::uint8_t>(Reply::kDone));
  return reply.Finish();
}

}  // namespace

void RefuseToServe(ProgramChannel& channel, std::string_view why) { channel.Write(Failed(why)); }

Server::Server(ProgramChannel& channel, ServerHooks* hooks) : channel_(channel), hooks_(hooks) {}

void Server::Serve() {
  // Ready first: the program's wait for an answer then never counts the time
  // this process took to start.
  if (!channel_.Write(Done())) return;
  std::string payload;
  for (;;) {
    if (read_ahead_ && !channel_.RequestWaiting()) {
      if (Entry* entry = Find(*read_ahead_)) Fill(*entry, true);
      read_ahead_.reset();
    }
    if (!channel_.Read(payload)) return;
    RenewDriverLines();
    if (hooks_ && hooks_->RequestRead(payload, channel_)) continue;
    const std::string reply = Answer(payload);
    if (!reply.empty() && !channel_.Write(reply)) return;
  }
}

std::string Server::Answer(std::string_view payload) {
  const std::optional<wire::protocol::DecodedRequest> request =
      wire::protocol::DecodeRequest(payload);
  if (!request) return Failed("malformed request");
  switch (request->kind) {
    case Request::kOpen:
      return Open(*request);
    case Request::kClose:
      return Close();
    case Request::kExecute:
      return Execute(*request);
    case Request::kFetch:
      return Fetch(request->recordset);
    case Request::kRewind:
      return Rewind(request->recordset);
    case Request::kCloseRecordset:
      CloseRecordset(request->recordset);
      return {};
  }
  return Failed("unknown request");
}

std::string Server::Open(const wire::protocol::DecodedRequest& request) {
  const Text connection_string(request.connection_string);
  const Text path(request.checked_path);
  // Text it cannot read would fill the list with wrong rows.
  if (const Text why = wire::DriverEncodingProblem(); !why.empty()) return Failed(why);
  if (!path.empty()) {
    const Text why = NotAnAccessDatabase(path);
    if (!why.empty()) return Failed(path + ": " + why);
  }
  Text error;
  std::optional<std::string> driver_string = DriverConnectionString(connection_string, error);
  if (!driver_string) return Failed(error);
  std::unique_ptr<OdbcConnection> connection = OdbcConnection::Connect(
      std::move(*driver_string), request.read_only, request.no_prompt, error);
  if (!connection) return Failed(error);
  // The old connection's recordsets go with it.
  recordsets_.clear();
  read_ahead_.reset();
  connection_ = std::move(connection);
  return Done();
}

std::string Server::Close() {
  recordsets_.clear();
  read_ahead_.reset();
  connection_.reset();
  return Done();
}

std::string Server::Execute(const wire::protocol::DecodedRequest& request) {
  const Text statement(request.statement);
  if (!connection_) return Failed("no database is open");
  Entry entry;
  entry.run_records = kFirstRunRecords;
  Text error;
  entry.recordset = connection_->Execute(statement, error);
  if (!entry.recordset) return Failed(error);
  // An error among the first records goes with them, even before the first:
  // the statement itself was taken, so it is the driver that failed.
  Fill(entry, false);

  const std::uint32_t id = next_id_++;
  wire::protocol::Writer reply;
  reply.U8(static_cast<std::uint8_t>(Reply::kRecordset));
  reply.U32(id);
  const auto& columns = entry.recordset->Columns();
  reply.U32(static_cast<std::uint32_t>(columns.size()));
  for (const OdbcRecordset::Column& column : columns) {
    reply.Text(column.name);
    reply.U8(static_cast<std::uint8_t>(column.storage));
  }
  TakeRecords(entry, reply);
  if (!entry.ended) read_ahead_ = id;
  recordsets_.emplace(id, std::move(entry));
  return reply.Finish();
}

std::string Server::Fetch(std::uint32_t id) {
  Entry* entry = Find(id);
  if (entry == nullptr) return Failed("no such recordset");
  Fill(*entry, false);
  wire::protocol::Writer reply;
  reply.U8(static_cast<std::uint8_t>(Reply::kRows));
  TakeRecords(*entry, reply);
  if (!entry->ended) read_ahead_ = id;
  return reply.Finish();
}

std::string Server::Rewind(std::uint32_t id) {
  Entry* entry = Find(id);
  if (entry == nullptr) return Failed("no such recordset");
  Text error;
  entry->records.Clear();
  entry->count = 0;
  entry->run_records = kFirstRunRecords;
  entry->error.clear();
  entry->ended = !entry->recordset->Rewind(error);
  if (entry->ended) return Failed(error);
  return Fetch(id);
}

void Server::CloseRecordset(std::uint32_t id) {
  recordsets_.erase(id);
  if (read_ahead_ == id) read_ahead_.reset();
}

Server::Entry* Server::Find(std::uint32_t id) {
  const auto found = recordsets_.find(id);
  return found == recordsets_.end() ? nullptr : &found->second;
}

void Server::Fill(Entry& entry, bool reading_ahead) {
  if (entry.ended || entry.count >= entry.run_records || entry.records.size() >= kRunBytes) return;
  bool ended = false;
  std::uint32_t records = 0;
  entry.count += entry.recordset->AppendRecords(
      entry.run_records - entry.count, kRunBytes - entry.records.size(),
      [&] {
        if (hooks_) hooks_->RecordRead();
        return !reading_ahead || ++records % kRecordsBetweenLooks != 0 ||
               !channel_.RequestWaiting();
      },
      entry.records, ended, entry.error);
  entry.ended = ended;
}

void Server::TakeRecords(Entry& entry, wire::protocol::Writer& reply) {
  reply.U8(entry.ended);
  reply.Text(entry.error);
  reply.U32(entry.count);
  reply.Raw(entry.records.View());
  entry.records.Clear();
  entry.count = 0;
  entry.run_records = std::min(entry.run_records * 2, kLongestRunRecords);
}

}  // namespace codedb::host
