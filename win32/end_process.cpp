#include "win32/end_process.h"

#include <cstdio>

namespace win32 {

void EndProcess(UINT exit_code) {
  std::fflush(nullptr);
  TerminateProcess(GetCurrentProcess(), exit_code);
  // TerminateProcess does not return for the calling process.
  for (;;) Sleep(INFINITE);
}

}  // namespace win32
