#include "codedb/host/odbc_connection.h"

#include <sqlext.h>

#include <string>
#include <vector>

#include "codedb/host/brackets.h"
#include "codedb/host/diagnostics.h"
#include "codedb/wire/driver_text.h"
#include "codedb/wire/protocol.h"

namespace codedb::host {
namespace {

// The program's wait for an answer is built on the same limit.
constexpr SQLULEN kDriverTimeLimit = wire::protocol::kDriverTimeLimitSeconds;

// A short text the driver reports about the connection, or empty.
std::string ConnectionInfo(SQLHDBC dbc, SQLUSMALLINT what) {
  SQLCHAR value[128] = {};
  SQLSMALLINT length = 0;
  if (!SQL_SUCCEEDED(SQLGetInfo(dbc, what, value, sizeof value - 1, &length))) return {};
  // Not every driver sets the length; the value is zero-terminated either way.
  return std::string(reinterpret_cast<const char*>(value));
}

// Sets a statement attribute the driver may decline: the records are fetched
// forward, one at a time, whatever cursor the driver grants.
void RequestStatementAttribute(SQLHSTMT statement, SQLINTEGER attribute, SQLULEN value) {
  SQLSetStmtAttr(statement, attribute, reinterpret_cast<SQLPOINTER>(value), 0);
}

}  // namespace

std::unique_ptr<OdbcConnection> OdbcConnection::Connect(std::string driver_connection_string,
                                                        bool read_only, bool no_prompt,
                                                        Text& error) {
  auto connection = std::unique_ptr<OdbcConnection>(new OdbcConnection());
  connection->environment_ = OdbcHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE);
  if (!connection->environment_) {
    error = "no ODBC environment could be allocated";
    return nullptr;
  }
  SQLSetEnvAttr(connection->environment_.get(), SQL_ATTR_ODBC_VERSION,
                reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
  OdbcHandle dbc(SQL_HANDLE_DBC, connection->environment_.get());
  if (!dbc) {
    error = ReadDiagnostics(SQL_HANDLE_ENV, connection->environment_.get());
    return nullptr;
  }
  SQLSetConnectAttr(dbc.get(), SQL_ATTR_LOGIN_TIMEOUT,
                    reinterpret_cast<SQLPOINTER>(kDriverTimeLimit), 0);
  if (read_only) {
    SQLSetConnectAttr(dbc.get(), SQL_ATTR_ACCESS_MODE,
                      reinterpret_cast<SQLPOINTER>(SQL_MODE_READ_ONLY), 0);
  }
  // Without a window there is nothing to prompt in, so a missing file or
  // driver fails at once either way.
  const SQLRETURN rc = SQLDriverConnect(
      dbc.get(), nullptr, reinterpret_cast<SQLCHAR*>(driver_connection_string.data()),
      static_cast<SQLSMALLINT>(driver_connection_string.size()), nullptr, 0, nullptr,
      no_prompt ? SQL_DRIVER_NOPROMPT : SQL_DRIVER_COMPLETE);
  if (!SQL_SUCCEEDED(rc)) {
    error = ReadDiagnostics(SQL_HANDLE_DBC, dbc.get());
    if (error.empty()) error = "the driver gave no reason (is the file there and readable?)";
    return nullptr;  // dbc is freed unconnected
  }
  connection->dbc_ = std::move(dbc);
  const std::string quote = ConnectionInfo(connection->dbc_.get(), SQL_IDENTIFIER_QUOTE_CHAR);
  if (quote.size() == 1) connection->identifier_quote_ = quote[0];
  connection->dialect_ = DialectOf(ConnectionInfo(connection->dbc_.get(), SQL_DBMS_NAME));
  return connection;
}

OdbcConnection::~OdbcConnection() {
  if (dbc_) SQLDisconnect(dbc_.get());
}

std::unique_ptr<OdbcRecordset> OdbcConnection::Execute(const Text& statement_text,
                                                       Text& error) const {
  OdbcHandle statement(SQL_HANDLE_STMT, dbc_.get());
  if (!statement) {
    error = ReadDiagnostics(SQL_HANDLE_DBC, dbc_.get());
    return nullptr;
  }
  RequestStatementAttribute(statement.get(), SQL_ATTR_CURSOR_TYPE, SQL_CURSOR_STATIC);
  RequestStatementAttribute(statement.get(), SQL_ATTR_CONCURRENCY, SQL_CONCUR_READ_ONLY);
  RequestStatementAttribute(statement.get(), SQL_ATTR_QUERY_TIMEOUT, kDriverTimeLimit);
  std::string driver_text = wire::ToDriverText(
      TranslateBrackets(AdaptStatement(statement_text, dialect_), identifier_quote_));
  if (!SQL_SUCCEEDED(SQLPrepare(statement.get(), reinterpret_cast<SQLCHAR*>(driver_text.data()),
                                static_cast<SQLINTEGER>(driver_text.size())))) {
    error = ReadDiagnostics(SQL_HANDLE_STMT, statement.get());
    return nullptr;
  }
  std::unique_ptr<OdbcRecordset> recordset = OdbcRecordset::Open(std::move(statement), error);
  if (recordset && dialect_ == Dialect::kMdbTools) {
    std::vector<Text> columns;
    for (const OdbcRecordset::Column& column : recordset->Columns()) columns.push_back(column.name);
    const Text missing = LikeColumnMissing(statement_text, columns);
    if (!missing.empty()) {
      error = "the table has no column " + missing;
      return nullptr;
    }
  }
  return recordset;
}

}  // namespace codedb::host
