#pragma once
// The benchmarks' reference: a bare unixODBC fetch loop that reads the four
// columns of every row as text into fixed buffers and keeps nothing.
#include <sql.h>
#include <sqlext.h>

#include <cstddef>
#include <optional>
#include <string>

namespace bench {

class BareOdbc {
 public:
  BareOdbc() {
    SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env_);
    SQLSetEnvAttr(env_, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    SQLAllocHandle(SQL_HANDLE_DBC, env_, &dbc_);
  }
  ~BareOdbc() {
    if (connected_) SQLDisconnect(dbc_);
    SQLFreeHandle(SQL_HANDLE_DBC, dbc_);
    SQLFreeHandle(SQL_HANDLE_ENV, env_);
  }
  BareOdbc(const BareOdbc&) = delete;
  BareOdbc& operator=(const BareOdbc&) = delete;

  bool Connect(const std::string& path) {
    std::string connection = "DBQ=" + path + ";Driver={Microsoft Access Driver (*.mdb)};";
    connected_ =
        SQL_SUCCEEDED(SQLDriverConnect(dbc_, nullptr, reinterpret_cast<SQLCHAR*>(connection.data()),
                                       SQL_NTS, nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT));
    return connected_;
  }

  // Rows fetched; nullopt when the statement fails.
  std::optional<std::size_t> Fetch(const std::string& statement_utf8) {
    SQLHSTMT stmt = SQL_NULL_HSTMT;
    SQLAllocHandle(SQL_HANDLE_STMT, dbc_, &stmt);
    std::string sql = statement_utf8;
    std::optional<std::size_t> rows;
    if (SQL_SUCCEEDED(SQLExecDirect(stmt, reinterpret_cast<SQLCHAR*>(sql.data()), SQL_NTS))) {
      rows = 0;
      char bm[64], fm[64], name[512], jx[256];
      SQLLEN indicator;
      while (SQL_SUCCEEDED(SQLFetch(stmt))) {
        SQLGetData(stmt, 1, SQL_C_CHAR, bm, sizeof bm, &indicator);
        SQLGetData(stmt, 2, SQL_C_CHAR, fm, sizeof fm, &indicator);
        SQLGetData(stmt, 3, SQL_C_CHAR, name, sizeof name, &indicator);
        SQLGetData(stmt, 4, SQL_C_CHAR, jx, sizeof jx, &indicator);
        ++*rows;
      }
    }
    SQLFreeHandle(SQL_HANDLE_STMT, stmt);
    return rows;
  }

 private:
  SQLHENV env_ = SQL_NULL_HENV;
  SQLHDBC dbc_ = SQL_NULL_HDBC;
  bool connected_ = false;
};

}  // namespace bench
