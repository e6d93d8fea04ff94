#include "codedb/codedb.h"

#include <algorithm>
#include <array>
#include <mutex>

#include "codedb/brackets.h"
#include "codedb/diagnostics.h"
#include "codedb/dialect.h"
#include "codedb/driver_text.h"
#include "codedb/odbc_handle.h"
#include "codedb/recordset.h"

namespace codedb {
namespace {

constexpr SQLULEN kLoginTimeoutSeconds = 15;
constexpr SQLULEN kStatementTimeoutSeconds = 15;

// An open connection with the environment it lives in.
struct Connection {
  OdbcHandle environment;
  OdbcHandle dbc;
  char identifier_quote = '"';
  Dialect dialect = Dialect::kAccess;
  ~Connection() {
    if (dbc) SQLDisconnect(dbc.get());
  }
};

// A short text the driver reports about the connection, or empty.
std::string ConnectionInfo(SQLHDBC dbc, SQLUSMALLINT what) {
  SQLCHAR value[128] = {};
  SQLSMALLINT length = 0;
  if (!SQL_SUCCEEDED(SQLGetInfo(dbc, what, value, sizeof value - 1, &length))) return {};
  // Not every driver sets the length; the value is zero-terminated either way.
  return std::string(reinterpret_cast<const char*>(value));
}

// Null on failure, with what the driver said in `error`.
std::unique_ptr<Connection> Connect(const Text& connection_string, bool read_only, bool no_prompt,
                                    Text& error) {
  auto connection = std::make_unique<Connection>();
  connection->environment = OdbcHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE);
  if (!connection->environment) {
    error = "no ODBC environment could be allocated";
    return nullptr;
  }
  SQLSetEnvAttr(connection->environment.get(), SQL_ATTR_ODBC_VERSION,
                reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
  OdbcHandle dbc(SQL_HANDLE_DBC, connection->environment.get());
  if (!dbc) {
    error = ReadDiagnostics(SQL_HANDLE_ENV, connection->environment.get());
    return nullptr;
  }
  SQLSetConnectAttr(dbc.get(), SQL_ATTR_LOGIN_TIMEOUT,
                    reinterpret_cast<SQLPOINTER>(kLoginTimeoutSeconds), 0);
  if (read_only) {
    SQLSetConnectAttr(dbc.get(), SQL_ATTR_ACCESS_MODE,
                      reinterpret_cast<SQLPOINTER>(SQL_MODE_READ_ONLY), 0);
  }
  // Without a window there is nothing to prompt in, so a missing file or
  // driver fails at once either way.
  std::string driver_text = ToDriverText(connection_string);
  const SQLRETURN rc =
      SQLDriverConnect(dbc.get(), nullptr, reinterpret_cast<SQLCHAR*>(driver_text.data()),
                       static_cast<SQLSMALLINT>(driver_text.size()), nullptr, 0, nullptr,
                       no_prompt ? SQL_DRIVER_NOPROMPT : SQL_DRIVER_COMPLETE);
  if (!SQL_SUCCEEDED(rc)) {
    error = ReadDiagnostics(SQL_HANDLE_DBC, dbc.get());
    if (error.empty()) error = "the driver gave no reason (is the file there and readable?)";
    return nullptr;  // dbc is freed unconnected
  }
  connection->dbc = std::move(dbc);
  const std::string quote = ConnectionInfo(connection->dbc.get(), SQL_IDENTIFIER_QUOTE_CHAR);
  if (quote.size() == 1) connection->identifier_quote = quote[0];
  connection->dialect = DialectOf(ConnectionInfo(connection->dbc.get(), SQL_DBMS_NAME));
  return connection;
}

// Sets a statement attribute the driver may decline: the records are fetched
// forward, one at a time, whatever cursor the driver grants.
void RequestStatementAttribute(SQLHSTMT statement, SQLINTEGER attribute, SQLULEN value) {
  SQLSetStmtAttr(statement, attribute, reinterpret_cast<SQLPOINTER>(value), 0);
}

std::unique_ptr<Recordset> PrepareAndOpen(const Connection& connection, const Text& statement_text,
                                          Text& error) {
  OdbcHandle statement(SQL_HANDLE_STMT, connection.dbc.get());
  if (!statement) return nullptr;
  RequestStatementAttribute(statement.get(), SQL_ATTR_CURSOR_TYPE, SQL_CURSOR_STATIC);
  RequestStatementAttribute(statement.get(), SQL_ATTR_CONCURRENCY, SQL_CONCUR_READ_ONLY);
  RequestStatementAttribute(statement.get(), SQL_ATTR_QUERY_TIMEOUT, kStatementTimeoutSeconds);
  std::string driver_text = ToDriverText(TranslateBrackets(
      AdaptStatement(statement_text, connection.dialect), connection.identifier_quote));
  if (!SQL_SUCCEEDED(SQLPrepare(statement.get(), reinterpret_cast<SQLCHAR*>(driver_text.data()),
                                static_cast<SQLINTEGER>(driver_text.size())))) {
    error = ReadDiagnostics(SQL_HANDLE_STMT, statement.get());
    return nullptr;
  }
  return Recordset::Open(std::move(statement), error);
}

// Handles carry their slot in the low bits and a serial number above, so a
// handle whose recordset was closed never names a later one in the same slot.
constexpr int kSlotBits = 5;
static_assert(kRecordsetSlots < (1 << kSlotBits));

}  // namespace

struct CodeDatabase::State {
  struct Slot {
    RecordsetHandle handle = 0;
    std::unique_ptr<Recordset> recordset;
  };

  std::mutex mutex;
  std::unique_ptr<Connection> connection;
  std::array<Slot, kRecordsetSlots> slots;
  std::uint32_t serial = 0;
  Text last_error;

  Slot* FindSlot(RecordsetHandle handle) {
    const std::uint32_t index = (handle & ((1u << kSlotBits) - 1)) - 1;
    if (handle == 0 || index >= slots.size() || slots[index].handle != handle) return nullptr;
    return &slots[index];
  }

  Recordset* Find(RecordsetHandle handle) {
    Slot* slot = FindSlot(handle);
    return slot == nullptr ? nullptr : slot->recordset.get();
  }

  void CloseAll() {
    for (Slot& slot : slots) slot = Slot{};
  }
};

CodeDatabase::CodeDatabase() : state_(std::make_unique<State>()) {}

CodeDatabase::~CodeDatabase() { CloseDatabase(); }

bool CodeDatabase::OpenAccessFile(const Text& path, bool read_only, bool no_prompt) {
  return NewOpenDatabase(AccessConnectionString(path), read_only, no_prompt);
}

bool CodeDatabase::NewOpenDatabase(const Text& connection_string, bool read_only, bool no_prompt) {
  Text error;
  std::unique_ptr<Connection> connection = Connect(connection_string, read_only, no_prompt, error);
  std::lock_guard lock(state_->mutex);
  if (!connection) {
    state_->last_error = std::move(error);
    return false;
  }
  state_->CloseAll();
  state_->connection = std::move(connection);
  return true;
}

void CodeDatabase::CloseDatabase() {
  std::lock_guard lock(state_->mutex);
  state_->CloseAll();
  state_->connection.reset();
}

RecordsetHandle CodeDatabase::OpenTable(const Text& statement) {
  if (statement.empty()) return 0;
  std::lock_guard lock(state_->mutex);
  if (!state_->connection) return 0;
  State::Slot* free_slot = nullptr;
  std::uint32_t index = 0;
  for (; index < state_->slots.size(); ++index) {
    if (!state_->slots[index].recordset) {
      free_slot = &state_->slots[index];
      break;
    }
  }
  if (free_slot == nullptr) return 0;
  std::unique_ptr<Recordset> recordset =
      PrepareAndOpen(*state_->connection, statement, state_->last_error);
  if (!recordset) return 0;
  state_->serial = (state_->serial + 1) & ((1u << (32 - kSlotBits)) - 1);
  if (state_->serial == 0) state_->serial = 1;
  free_slot->handle = (state_->serial << kSlotBits) | (index + 1);
  free_slot->recordset = std::move(recordset);
  return free_slot->handle;
}

Text CodeDatabase::LastError() const {
  std::lock_guard lock(state_->mutex);
  return state_->last_error;
}

void CodeDatabase::MoveFirst(RecordsetHandle handle) {
  std::lock_guard lock(state_->mutex);
  if (Recordset* recordset = state_->Find(handle)) recordset->MoveFirst();
}

bool CodeDatabase::IsEOF(RecordsetHandle handle) {
  std::lock_guard lock(state_->mutex);
  Recordset* recordset = state_->Find(handle);
  return recordset == nullptr || recordset->AtEnd();
}

FieldValue CodeDatabase::ReadColByName(RecordsetHandle handle, const Text& column_name) {
  std::lock_guard lock(state_->mutex);
  Recordset* recordset = state_->Find(handle);
  if (recordset == nullptr) return Text{};
  return recordset->Read(column_name);
}

void CodeDatabase::MoveNext(RecordsetHandle handle) {
  std::lock_guard lock(state_->mutex);
  if (Recordset* recordset = state_->Find(handle)) recordset->MoveNext();
}

void CodeDatabase::CloseTable(RecordsetHandle handle) {
  std::lock_guard lock(state_->mutex);
  if (handle == 0) {
    state_->CloseAll();
    return;
  }
  if (State::Slot* slot = state_->FindSlot(handle)) *slot = State::Slot{};
}

}  // namespace codedb
