#include "win32/runtime_error_box.h"

#include "lookup/runtime_error.h"
#include "win32/end_process.h"
#include "win32/messages.h"
#include "win32/wide_text.h"

namespace win32 {

void InstallRuntimeErrorBox(HWND window) {
  const DWORD window_thread = GetCurrentThreadId();
  lookup::SetRuntimeErrorHandler([window, window_thread](const lookup::RuntimeError& error) {
    // No owner, so the box is modal to no window.
    MessageBoxW(nullptr, ToWide(lookup::RuntimeErrorBoxText(error)).c_str(), L"错误",
                MB_OK | MB_ICONERROR);
    if (GetCurrentThreadId() == window_thread ||
        !PostMessageW(window, kRuntimeErrorEndMessage, 0, 0)) {
      EndProcess(kRuntimeErrorExitCode);
    }
    // The window's thread ends the process; this worker never touches the list again.
    for (;;) Sleep(INFINITE);
  });
}

}  // namespace win32
