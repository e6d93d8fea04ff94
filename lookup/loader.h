#pragma once
// The result loader: fills the result list from one statement, a row per record.
#include <utility>

#include "codedb/codedb.h"
#include "lookup/runtime_error.h"
#include "lookup/text.h"

namespace lookup {

// What a loader run needs of the result list. Each operation has taken effect
// before it returns. A run can be superseded by a newer one: from then on its
// operations are dropped and the run stops at its next record.
class ResultSink {
 public:
  virtual ~ResultSink() = default;
  virtual void Clear() = 0;
  virtual int AppendRow() = 0;  // index of the new row, the row count before it
  virtual void SetCellText(int row, int column, Text text) = 0;
  virtual bool Superseded() const = 0;
};

// The search box's current text, read afresh on every call.
class SearchTextSource {
 public:
  virtual ~SearchTextSource() = default;
  virtual Text SearchText() = 0;
};

// A search text taken once, for a run that must not touch the search box.
class FixedSearchText : public SearchTextSource {
 public:
  explicit FixedSearchText(Text text) : text_(std::move(text)) {}
  Text SearchText() override { return text_; }

 private:
  Text text_;
};

inline constexpr int kCodeColumn = 0;
inline constexpr int kNameColumn = 1;

// "select * from babm"
Text LoadAllStatement();
// The search statement for one search text; single quotes in it are doubled so
// that typed text can never end the literal.
Text SearchStatement(const Text& first_insertion, const Text& second_insertion);

// The row rule, in two steps because the loader shows the code before it reads
// the name. Both end the program with the runtime error stop when a column does
// not hold text.
// The display code: bm, followed by fm when fm is not empty.
Text ReadDisplayCode(codedb::CodeDatabase& db, codedb::RecordsetHandle handle, Routine routine);
Text ReadName(codedb::CodeDatabase& db, codedb::RecordsetHandle handle, Routine routine);

// The load-all routine: every record of the code table, in recordset order.
void LoadAll(codedb::CodeDatabase& db, ResultSink& sink);
// The search routine: the records whose name1 or jx contains the search text.
void Search(codedb::CodeDatabase& db, ResultSink& sink, SearchTextSource& search_text);

}  // namespace lookup
