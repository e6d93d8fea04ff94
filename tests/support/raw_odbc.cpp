#include "tests/support/raw_odbc.h"

#include <sql.h>
#include <sqlext.h>

#include <stdexcept>
#include <utility>

#include "codedb/wire/driver_text.h"

namespace zelvaro::test {
namespace {

// Collects every diagnostic record of a handle.
std::string Diagnostics(SQLSMALLINT type, SQLHANDLE handle) {
  std::string out;
  SQLCHAR state[6];
  SQLCHAR text[1024];
  SQLINTEGER native = 0;
  SQLSMALLINT len = 0;
  for (SQLSMALLINT i = 1;
       SQLGetDiagRec(type, handle, i, state, &native, text, sizeof text, &len) == SQL_SUCCESS;
       ++i) {
    if (!out.empty()) out += "; ";
    out += reinterpret_cast<const char*>(state);
    out += ": ";
    out += reinterpret_cast<const char*>(text);
  }
  return out.empty() ? "no diagnostics" : out;
}

class Handle {
 public:
  // parent_type names the kind of parent, whose diagnostics explain a failure.
  Handle(SQLSMALLINT type, SQLHANDLE parent, SQLSMALLINT parent_type) : type_(type) {
    if (!SQL_SUCCEEDED(SQLAllocHandle(type, parent, &h_))) {
      h_ = SQL_NULL_HANDLE;
      throw std::runtime_error("SQLAllocHandle failed: " +
                               (parent == SQL_NULL_HANDLE ? std::string("no environment")
                                                          : Diagnostics(parent_type, parent)));
    }
  }
  ~Handle() { SQLFreeHandle(type_, h_); }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  SQLHANDLE get() const { return h_; }
  void Check(SQLRETURN rc, const std::string& what) const {
    if (!SQL_SUCCEEDED(rc)) throw std::runtime_error(what + " failed: " + Diagnostics(type_, h_));
  }

 private:
  SQLSMALLINT type_;
  SQLHANDLE h_ = SQL_NULL_HANDLE;
};

class Connection {
 public:
  Connection(const Handle& dbc, const std::string& conn_str) : dbc_(dbc) {
    SQLCHAR out[1024];
    SQLSMALLINT out_len = 0;
    dbc_.Check(SQLDriverConnect(dbc_.get(), nullptr,
                                reinterpret_cast<SQLCHAR*>(const_cast<char*>(conn_str.c_str())),
                                SQL_NTS, out, sizeof out, &out_len, SQL_DRIVER_NOPROMPT),
               "SQLDriverConnect");
  }
  ~Connection() { SQLDisconnect(dbc_.get()); }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

 private:
  const Handle& dbc_;
};

std::string DriverText(const std::string& utf8) {
  return codedb::wire::ToDriverText(text::FromUtf8(utf8));
}

}  // namespace

std::vector<RawRow> RawQuery(const std::string& mdb_path, const std::string& sql) {
  Handle env(SQL_HANDLE_ENV, SQL_NULL_HANDLE, 0);
  env.Check(SQLSetEnvAttr(env.get(), SQL_ATTR_ODBC_VERSION,
                          reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0),
            "SQLSetEnvAttr");
  Handle dbc(SQL_HANDLE_DBC, env.get(), SQL_HANDLE_ENV);
  Connection conn(dbc, codedb::wire::ToDriverConnectionString(text::FromUtf8(
                           "DBQ=" + mdb_path + ";Driver={Microsoft Access Driver (*.mdb)};")));
  Handle stmt(SQL_HANDLE_STMT, dbc.get(), SQL_HANDLE_DBC);
  std::string driver_sql = DriverText(sql);
  stmt.Check(SQLExecDirect(stmt.get(), reinterpret_cast<SQLCHAR*>(driver_sql.data()), SQL_NTS),
             "SQLExecDirect");
  SQLSMALLINT ncols = 0;
  stmt.Check(SQLNumResultCols(stmt.get(), &ncols), "SQLNumResultCols");

  std::vector<RawRow> rows;
  while (true) {
    const SQLRETURN rc = SQLFetch(stmt.get());
    if (rc == SQL_NO_DATA) break;
    stmt.Check(rc, "SQLFetch");
    RawRow row;
    for (SQLUSMALLINT c = 1; c <= ncols; ++c) {
      // Long values arrive in pieces; each call returns the next piece.
      std::string value;
      bool is_null = false;
      char buf[4096];
      while (true) {
        SQLLEN ind = 0;
        const SQLRETURN g = SQLGetData(stmt.get(), c, SQL_C_CHAR, buf, sizeof buf, &ind);
        if (g == SQL_NO_DATA) break;
        stmt.Check(g, "SQLGetData");
        if (ind == SQL_NULL_DATA) {
          is_null = true;
          break;
        }
        const std::size_t piece = (ind == SQL_NO_TOTAL || ind >= static_cast<SQLLEN>(sizeof buf))
                                      ? sizeof buf - 1
                                      : static_cast<std::size_t>(ind);
        value.append(buf, piece);
        if (g == SQL_SUCCESS) break;
      }
      row.push_back(
          is_null ? std::nullopt
                  : std::optional<std::string>(text::ToUtf8(codedb::wire::FromDriverText(value))));
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

}  // namespace zelvaro::test
