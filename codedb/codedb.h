#pragma once
// The program's only door to the code database: one read-only ODBC connection
// and the recordset operations the result loader drives. No operation shows
// anything or lets an error escape: failures come back as false, handle 0,
// "at end" or empty text.
//
// Every operation is safe to call from any thread; one lock per connection
// serialises them. A handle that is closed, or not in the recordset table,
// behaves as an empty recordset at its end.
#include <chrono>
#include <cstdint>
#include <memory>

#include "codedb/field_value.h"
#include "text/text.h"

namespace codedb {

using text::Text;

// Names an open recordset; 0 means none.
using RecordsetHandle = std::uint32_t;

// Why OpenTable gave no recordset.
enum class OpenFailure {
  kNone,
  // The driver answered the statement itself with an error: no such table or
  // column, or a statement it cannot parse.
  kRejected,
  // Anything else: the driver's process crashed, broke the protocol or gave no
  // answer in time, the driver erred before the first record, or there was
  // no connection or no free slot.
  kFailed,
};

// How many recordsets may be open at once on the connection.
inline constexpr int kRecordsetSlots = 30;

// "ODBC;DBQ=<path>[;DefaultDir=<dir>];Driver={Microsoft Access Driver (*.mdb)};FIL=MS Access;"
// DefaultDir is the path before its last backslash, present only when there is one.
Text AccessConnectionString(const Text& path);

// The driver runs in a process of its own, so that a driver that crashes or
// hangs on a damaged file takes only that process down. This starts it now,
// while the caller does other work, so that the first open does not wait for
// it to start. Optional; call it once, early.
void StartDriverEarly();
// Has the driver started by StartDriverEarly begin opening the Access file at
// path now, read-only and without prompting, while the caller does other work.
// The first OpenAccessFile(path, true, true) then waits only for what is left
// of that open and answers as it would have; any other first open is
// unaffected. Optional; once, after StartDriverEarly.
void OpenEarly(const Text& path);

class CodeDatabase {
 public:
  CodeDatabase();
  ~CodeDatabase();  // closes the connection, like CloseDatabase
  CodeDatabase(const CodeDatabase&) = delete;
  CodeDatabase& operator=(const CodeDatabase&) = delete;

  // Opens the Access file at path with AccessConnectionString.
  bool OpenAccessFile(const Text& path, bool read_only, bool no_prompt);
  // Connects with a whole connection string (a leading "ODBC;" is passed on
  // as it is): login time-out 15 s, read-only access when asked, and never a
  // prompt when no_prompt is set, so a missing file or driver fails at once.
  // On success the previous connection, if any, is closed and replaced; on
  // failure it is kept and false comes back.
  bool NewOpenDatabase(const Text& connection_string, bool read_only, bool no_prompt);
  // From the next operation on, waits at most `limit` for each answer of the
  // driver, instead of a little longer than the driver's own time-outs; for
  // tests, which shorten it around a hang they plan.
  void SetHostAnswerTimeLimit(std::chrono::milliseconds limit);
  // Whether a connection is open: from a successful open until CloseDatabase.
  bool Connected() const;
  // Closes every open recordset, then the connection; without one, nothing.
  // Returns at once, from any thread, even while the driver is stuck: an
  // operation waiting for it then fails.
  void CloseDatabase();

  // Runs a statement written for the Access driver (adapted to the driver
  // connected, brackets turned into its identifier quote) and returns the
  // handle of its recordset, positioned on the first record. 0 for an empty
  // statement, no connection, all slots taken, or a statement the driver
  // rejects.
  RecordsetHandle OpenTable(const Text& statement);
  // The same, and why it gave 0 (kNone when it did not).
  RecordsetHandle OpenTable(const Text& statement, OpenFailure& failure);
  // Back to the first record; at the end, on an empty recordset or for an
  // unknown handle, nothing happens.
  void MoveFirst(RecordsetHandle handle);
  // Whether the recordset is past its last record; true for an unknown handle.
  bool IsEOF(RecordsetHandle handle);
  // The current record's value of the first column named exactly so, by the
  // column's SQL type; empty text for no such column, an unknown handle or a
  // recordset at its end. A NULL text reads as empty text, another NULL as
  // its kind's zero. Columns may be read in any order and again.
  FieldValue ReadColByName(RecordsetHandle handle, const Text& column_name);
  // On to the next record, past the end after the last; a driver error ends
  // the recordset there. Nothing happens at the end or for an unknown handle.
  void MoveNext(RecordsetHandle handle);
  // Whether the recordset's records ended early because reading them failed
  // (a driver error, the driver's process gone or not answering, a value too
  // large to read) rather than after the last record. True for an unknown
  // handle: nothing says its records were read to their end.
  bool ReadFailed(RecordsetHandle handle);
  // Closes the recordset and frees its slot; 0 closes every open recordset of
  // the connection, and an unknown handle is ignored.
  void CloseTable(RecordsetHandle handle);

  // What the driver said about the latest failure (a failed open, a rejected
  // statement, an error while reading), in one line; empty before any.
  Text LastError() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace codedb
