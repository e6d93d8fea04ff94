#pragma once
// The program's start-up, from its first step to the shown window; WinMain
// runs it and then the message loop.
#include "win32/main_window.h"

namespace win32 {

// Starts the driver host and the window over the code table db1.mdb beside
// the program; call once. The window is shown, or has a destruction queued
// when the table could not be opened. Never deleted: the process ends without
// tearing anything down.
MainWindow* StartProgram();

}  // namespace win32
