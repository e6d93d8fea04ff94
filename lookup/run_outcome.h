#pragma once
// How a loader run ended, and what the window's caption says of a list that
// holds the rows of a run that ended so. A short list must never look whole.
#include "text/text.h"

namespace lookup {

enum class RunOutcome {
  // The statement ran and its records were read to the end (also when there
  // were none).
  kWhole,
  // The driver failed on the way: its process crashed, broke the protocol or
  // gave no answer in time, it reported an error while reading records, or a
  // value was too large to read. The rows read before stay.
  kDriverFailed,
  // The driver answered the statement itself with an error (no such table or
  // column, a text it cannot parse). The list is empty.
  kStatementRejected,
};

// The main window's caption while its list shows the rows of such a run.
text::Text WindowCaption(RunOutcome outcome);

}  // namespace lookup
