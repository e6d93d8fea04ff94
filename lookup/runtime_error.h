#pragma once
// The runtime error stop: the fatal end of the program when a column does not
// hold the kind of value the row rule needs.
#include <functional>

#include "text/text.h"

namespace lookup {

using text::Text;

// Which loader routine stopped; its number is the first figure of the box's last line.
enum class Routine { LoadAll = 1, Search = 2 };

struct RuntimeError {
  int number = 0;  // 5 or 2
  Text message;    // the message for that number
  Routine routine = Routine::LoadAll;
  int place = 0;  // where in the row rule the stop happened
};

inline constexpr int kTypeMismatch = 5;     // "数据或数组类型不匹配"
inline constexpr int kNumericExpected = 2;  // "未得到所需要的数值型数据"

RuntimeError MakeRuntimeError(int number, Routine routine, int place);

// The text of the error box, lines joined by CR LF.
Text RuntimeErrorBoxText(const RuntimeError& error);

// Shows the stop and ends the process with exit status 255; never returns.
// Until a handler is installed it writes the box text (UTF-8) to stderr.
using RuntimeErrorHandler = std::function<void(const RuntimeError&)>;
void SetRuntimeErrorHandler(RuntimeErrorHandler handler);
[[noreturn]] void RuntimeErrorStop(const RuntimeError& error);

// Ends the process at once with the stop's exit status, without running
// destructors that other threads may still depend on.
[[noreturn]] void EndProcessAfterRuntimeError();

}  // namespace lookup
