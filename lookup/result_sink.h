#pragma once
// What a loader run needs of the result list.
#include "lookup/run_outcome.h"
#include "text/text.h"

namespace lookup {

using text::Text;

// The result list's two columns.
inline constexpr int kCodeColumn = 0;
inline constexpr int kNameColumn = 1;

// Each operation has taken effect before it returns. A run can be superseded
// by a newer one: from then on its operations are dropped and the run stops
// at its next record.
class ResultSink {
 public:
  virtual ~ResultSink() = default;
  virtual void Clear() = 0;
  virtual int AppendRow() = 0;  // index of the new row, the row count before it
  virtual void SetCellText(int row, int column, Text text) = 0;
  virtual bool Superseded() const = 0;
  // The run is over, and ended so: its last operation.
  virtual void Finish(RunOutcome outcome) = 0;
};

}  // namespace lookup
