#pragma once
// The driver host's one ODBC connection.
#include <memory>
#include <string>

#include "codedb/host/dialect.h"
#include "codedb/host/odbc_handle.h"
#include "codedb/host/odbc_recordset.h"

namespace codedb::host {

class OdbcConnection {
 public:
  // Null on failure, with what the driver said in `error`. The connection
  // string is in the driver's own text (DriverConnectionString).
  static std::unique_ptr<OdbcConnection> Connect(std::string driver_connection_string,
                                                 bool read_only, bool no_prompt, Text& error);
  ~OdbcConnection();

  // A statement written for the Access driver, adapted to this one and run.
  std::unique_ptr<OdbcRecordset> Execute(const Text& statement, Text& error) const;

 private:
  OdbcConnection() = default;

  OdbcHandle environment_;
  OdbcHandle dbc_;
  char identifier_quote_ = '"';
  Dialect dialect_ = Dialect::kAccess;
};

}  // namespace codedb::host
