#pragma once
// The benchmarks' bare unixODBC fetch loop: reads the four columns of every
// row (bm, fm, name1, jx, in the code table's order) as text into fixed
// buffers and hands them to the caller, or keeps nothing.
#include <sql.h>
#include <sqlext.h>

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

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
    return ConnectWith("DBQ=" + path + ";Driver={Microsoft Access Driver (*.mdb)};");
  }

  // Connects with a whole connection string, in the driver's encoding.
  bool ConnectWith(std::string connection) {
    connected_ =
        SQL_SUCCEEDED(SQLDriverConnect(dbc_, nullptr, reinterpret_cast<SQLCHAR*>(connection.data()),
                                       SQL_NTS, nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT));
    return connected_;
  }

  // Rows fetched; nullopt when the statement fails.
  std::optional<std::size_t> Fetch(const std::string& statement_utf8) {
    return Fetch(statement_utf8, [](auto...) {});
  }

  // The same, calling on_row(bm, fm, name1, jx) with each row's cells (NULL as empty).
  template <typename OnRow>
  std::optional<std::size_t> Fetch(const std::string& statement_utf8, OnRow on_row) {
    SQLHSTMT stmt = SQL_NULL_HSTMT;
    SQLAllocHandle(SQL_HANDLE_STMT, dbc_, &stmt);
    std::string sql = statement_utf8;
    std::optional<std::size_t> rows;
    if (SQL_SUCCEEDED(SQLExecDirect(stmt, reinterpret_cast<SQLCHAR*>(sql.data()), SQL_NTS))) {
      rows = 0;
      Cell bm, fm, name, jx;
      while (SQL_SUCCEEDED(SQLFetch(stmt))) {
        on_row(bm.Get(stmt, 1), fm.Get(stmt, 2), name.Get(stmt, 3), jx.Get(stmt, 4));
        ++*rows;
      }
    }
    SQLFreeHandle(SQL_HANDLE_STMT, stmt);
    return rows;
  }

 private:
  struct Cell {
    char bytes[512];
    std::string_view Get(SQLHSTMT stmt, SQLUSMALLINT column) {
      SQLLEN indicator = 0;
      SQLGetData(stmt, column, SQL_C_CHAR, bytes, sizeof bytes, &indicator);
      if (indicator == SQL_NULL_DATA || indicator < 0) return {};
      return {bytes, std::min<std::size_t>(static_cast<std::size_t>(indicator), sizeof bytes - 1)};
    }
  };

  SQLHENV env_ = SQL_NULL_HENV;
  SQLHDBC dbc_ = SQL_NULL_HDBC;
  bool connected_ = false;
};

}  // namespace bench
