/*
 * Loads the system's odbc32.dll and fills a file-scope table with one function pointer per name in
 * ZELVARO_ODBC_FUNCTIONS, then defines each of those ODBC functions as a forwarder through that
 * table. The one list builds both the table's fields and the resolve step, so a forwarder for a
 * name missing from the list does not compile, because odbc has no such field. Every field starts
 * null, so LoadOdbcLibrary must have returned empty text before the host makes its first ODBC
 * call.
 */
#include <sqlext.h>

#include <string>

#include "codedb/host/odbc_library.h"
#include "windll/system_library.h"

namespace codedb::host {
namespace {

// Every ODBC function the host calls: X(name).
// clang-format off
#define ZELVARO_ODBC_FUNCTIONS(X) \
  X(SQLAllocHandle) \
  X(SQLDescribeCol) \
  X(SQLDisconnect) \
  X(SQLDriverConnect) \
  X(SQLExecute) \
  X(SQLFetch) \
  X(SQLFreeHandle) \
  X(SQLFreeStmt) \
  X(SQLGetData) \
  X(SQLGetDiagRec) \
  X(SQLGetInfo) \
  X(SQLNumResultCols) \
  X(SQLPrepare) \
  X(SQLSetConnectAttr) \
  X(SQLSetEnvAttr) \
  X(SQLSetStmtAttr)
// clang-format on

// The system's driver manager's functions, each typed as its declaration.
struct OdbcFunctions {
// decltype(&::name) gives each field the exact pointer type of the sql.h declaration, so the
// forwarders pass their arguments with no casts.
#define ZELVARO_ODBC_POINTER(name) decltype(&::name) name = nullptr;
  ZELVARO_ODBC_FUNCTIONS(ZELVARO_ODBC_POINTER)
#undef ZELVARO_ODBC_POINTER
};

// A static table, so every field is null until LoadOdbcLibrary resolves it, and nothing here sets
// a field back to null.
OdbcFunctions odbc;

}  // namespace

text::Text LoadOdbcLibrary() {
  // Nothing in this file frees the module, so the resolved pointers stay valid for the rest of the
  // process.
  const HMODULE library = windll::LoadSystemLibrary(L"odbc32.dll");
  if (library == nullptr) {
    return "the ODBC driver manager (odbc32.dll) cannot be loaded from the system folder "
           "(Windows error " +
           std::to_string(GetLastError()) + ")";
  }
  // Resolving goes on past a miss, so one message names every absent function, joined by ", ", for
  // example "SQLGetInfo, SQLSetStmtAttr".
  text::Text missing;
#define ZELVARO_ODBC_RESOLVE(name)                                          \
  odbc.name = windll::LibraryFunction<decltype(odbc.name)>(library, #name); \
  if (odbc.name == nullptr) missing += missing.empty() ? #name : ", " #name;
  // Expands to one lookup per listed name, in list order, and #name is the export name looked up.
  ZELVARO_ODBC_FUNCTIONS(ZELVARO_ODBC_RESOLVE)
#undef ZELVARO_ODBC_RESOLVE
  if (!missing.empty()) {
    // The pointers already found stay set, but the host must make no ODBC call once this message
    // is returned.
    return "the system's ODBC driver manager (odbc32.dll) lacks " + missing;
  }
  // Empty text means every field of odbc is non-null.
  return {};
}

}  // namespace codedb::host

// The declarations of sql.h and sqlext.h, defined here so that the host's
// calls reach the loaded driver manager; LoadOdbcLibrary has found them all
// before the first call.
extern "C" {

// Each definition matches its sql.h declaration (extern "C", SQL_API), so the host's calls bind
// here. It hands its arguments through unchanged and returns the driver manager's code.
SQLRETURN SQL_API SQLAllocHandle(SQLSMALLINT type, SQLHANDLE input, SQLHANDLE* output) {
  return codedb::host::odbc.SQLAllocHandle(type, input, output);
}

SQLRETURN SQL_API SQLDescribeCol(SQLHSTMT statement, SQLUSMALLINT column, SQLCHAR* name,
                                 SQLSMALLINT name_room, SQLSMALLINT* name_length, SQLSMALLINT* type,
                                 SQLULEN* size, SQLSMALLINT* digits, SQLSMALLINT* nullable) {
  return codedb::host::odbc.SQLDescribeCol(statement, column, name, name_room, name_length, type,
                                           size, digits, nullable);
}

SQLRETURN SQL_API SQLDisconnect(SQLHDBC connection) {
  return codedb::host::odbc.SQLDisconnect(connection);
}

SQLRETURN SQL_API SQLDriverConnect(SQLHDBC connection, SQLHWND window, SQLCHAR* in,
                                   SQLSMALLINT in_length, SQLCHAR* out, SQLSMALLINT out_room,
                                   SQLSMALLINT* out_length, SQLUSMALLINT completion) {
  return codedb::host::odbc.SQLDriverConnect(connection, window, in, in_length, out, out_room,
                                             out_length, completion);
}

SQLRETURN SQL_API SQLExecute(SQLHSTMT statement) {
  return codedb::host::odbc.SQLExecute(statement);
}

// Called once per record, so it stays one indirect call.
SQLRETURN SQL_API SQLFetch(SQLHSTMT statement) { return codedb::host::odbc.SQLFetch(statement); }

SQLRETURN SQL_API SQLFreeHandle(SQLSMALLINT type, SQLHANDLE handle) {
  return codedb::host::odbc.SQLFreeHandle(type, handle);
}

SQLRETURN SQL_API SQLFreeStmt(SQLHSTMT statement, SQLUSMALLINT option) {
  return codedb::host::odbc.SQLFreeStmt(statement, option);
}

SQLRETURN SQL_API SQLGetData(SQLHSTMT statement, SQLUSMALLINT column, SQLSMALLINT target_type,
                             SQLPOINTER target, SQLLEN room, SQLLEN* length_or_indicator) {
  return codedb::host::odbc.SQLGetData(statement, column, target_type, target, room,
                                       length_or_indicator);
}

SQLRETURN SQL_API SQLGetDiagRec(SQLSMALLINT type, SQLHANDLE handle, SQLSMALLINT record,
                                SQLCHAR* state, SQLINTEGER* native, SQLCHAR* message,
                                SQLSMALLINT message_room, SQLSMALLINT* message_length) {
  return codedb::host::odbc.SQLGetDiagRec(type, handle, record, state, native, message,
                                          message_room, message_length);
}

SQLRETURN SQL_API SQLGetInfo(SQLHDBC connection, SQLUSMALLINT what, SQLPOINTER value,
                             SQLSMALLINT room, SQLSMALLINT* length) {
  return codedb::host::odbc.SQLGetInfo(connection, what, value, room, length);
}

SQLRETURN SQL_API SQLNumResultCols(SQLHSTMT statement, SQLSMALLINT* count) {
  return codedb::host::odbc.SQLNumResultCols(statement, count);
}

SQLRETURN SQL_API SQLPrepare(SQLHSTMT statement, SQLCHAR* text, SQLINTEGER length) {
  return codedb::host::odbc.SQLPrepare(statement, text, length);
}

SQLRETURN SQL_API SQLSetConnectAttr(SQLHDBC connection, SQLINTEGER attribute, SQLPOINTER value,
                                    SQLINTEGER length) {
  return codedb::host::odbc.SQLSetConnectAttr(connection, attribute, value, length);
}

SQLRETURN SQL_API SQLSetEnvAttr(SQLHENV environment, SQLINTEGER attribute, SQLPOINTER value,
                                SQLINTEGER length) {
  return codedb::host::odbc.SQLSetEnvAttr(environment, attribute, value, length);
}

SQLRETURN SQL_API SQLSetStmtAttr(SQLHSTMT statement, SQLINTEGER attribute, SQLPOINTER value,
                                 SQLINTEGER length) {
  return codedb::host::odbc.SQLSetStmtAttr(statement, attribute, value, length);
}

}  // extern "C"
