#pragma once
// The program's way out.
#include <windows.h>

namespace win32 {

// Ends the process at once with exit_code. Workers may still be inside the
// driver, so nothing is torn down under them: no destructors, no DLL detach.
[[noreturn]] void EndProcess(UINT exit_code);

}  // namespace win32
