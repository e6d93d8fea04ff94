#include "lookup/runtime_error.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <utility>

namespace lookup {
namespace {

// The messages as GB18030 bytes; the source file is UTF-8.
Text MessageFor(int number) {
  switch (number) {
    case kTypeMismatch:
      return text::FromUtf8("数据或数组类型不匹配");
    case kNumericExpected:
      return text::FromUtf8("未得到所需要的数值型数据");
    default:
      return {};
  }
}

std::mutex handler_mutex;
RuntimeErrorHandler installed_handler;

void DefaultHandler(const RuntimeError& error) {
  const std::string text = text::ToUtf8(RuntimeErrorBoxText(error));
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fputc('\n', stderr);
}

}  // namespace

RuntimeError MakeRuntimeError(int number, Routine routine, int place) {
  return RuntimeError{number, MessageFor(number), routine, place};
}

Text RuntimeErrorBoxText(const RuntimeError& error) {
  const Text crlf = "\r\n";
  return text::FromUtf8("运行时出错!") + crlf + crlf + text::FromUtf8("错误代码：") +
         std::to_string(error.number) + crlf + crlf + text::FromUtf8("错误信息：") + error.message +
         crlf + crlf + std::to_string(static_cast<int>(error.routine)) + ", " +
         std::to_string(error.place);
}

void SetRuntimeErrorHandler(RuntimeErrorHandler handler) {
  std::lock_guard lock(handler_mutex);
  installed_handler = std::move(handler);
}

void RuntimeErrorStop(const RuntimeError& error) {
  RuntimeErrorHandler handler;
  {
    std::lock_guard lock(handler_mutex);
    handler = installed_handler;
  }
  if (handler) {
    handler(error);
  } else {
    DefaultHandler(error);
  }
  EndProcessAfterRuntimeError();
}

void EndProcessAfterRuntimeError() {
  std::fflush(nullptr);
  std::_Exit(255);
}

}  // namespace lookup
