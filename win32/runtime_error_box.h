#pragma once
// The runtime error stop as the window shows it: an error box on the thread
// that hit the error, then the end of the process with exit code -1.
#include <windows.h>

namespace win32 {

inline constexpr UINT kRuntimeErrorExitCode = static_cast<UINT>(-1);

// Makes every runtime error stop show its box and then end the process. A
// worker hands the ending to the window's thread (through kRuntimeErrorEndMessage
// to window) and waits for it. Call once, on the window's thread, before the
// first loader runs.
void InstallRuntimeErrorBox(HWND window);

}  // namespace win32
