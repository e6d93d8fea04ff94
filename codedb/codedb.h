#pragma once
// The program's only door to the code database: one read-only ODBC connection
// and the recordset operations the result loader drives. No operation shows
// anything or lets an error escape: failures come back as false, handle 0,
// "at end" or empty text.
//
// Every operation is safe to call from any thread; one lock per connection
// serialises them. A handle that is closed, or not in the recordset table,
// behaves as an empty recordset at its end.
#include <cstdint>
#include <memory>

#include "codedb/field_value.h"
#include "text/text.h"

namespace codedb {

using text::Text;

// Names an open recordset; 0 means none.
using RecordsetHandle = std::uint32_t;

// How many recordsets may be open at once on the connection.
inline constexpr int kRecordsetSlots = 30;

// "ODBC;DBQ=<path>[;DefaultDir=<dir>];Driver={Microsoft Access Driver (*.mdb)};FIL=MS Access;"
// DefaultDir is the path before its last backslash, present only when there is one.
Text AccessConnectionString(const Text& path);

class CodeDatabase {
 public:
  CodeDatabase();
  ~CodeDatabase();  // closes the connection, like CloseDatabase
  CodeDatabase(const CodeDatabase&) = delete;
  CodeDatabase& operator=(const CodeDatabase&) = delete;

  // Opens the Access file at path with AccessConnectionString.
  bool OpenAccessFile(const Text& path, bool read_only, bool no_prompt);
  // Connects with a whole connection string. On success the previous connection,
  // if any, is closed and replaced; on failure it is kept.
  bool NewOpenDatabase(const Text& connection_string, bool read_only, bool no_prompt);
  void CloseDatabase();

  RecordsetHandle OpenTable(const Text& statement);
  void MoveFirst(RecordsetHandle handle);
  bool IsEOF(RecordsetHandle handle);
  FieldValue ReadColByName(RecordsetHandle handle, const Text& column_name);
  void MoveNext(RecordsetHandle handle);
  // 0 closes every open recordset of the connection.
  void CloseTable(RecordsetHandle handle);

  // What the driver said about the latest failure (a failed open, a rejected
  // statement, an error while reading), in one line; empty before any.
  Text LastError() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace codedb
