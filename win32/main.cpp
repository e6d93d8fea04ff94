// Zelvaro for Windows: looks up disease codes in the code table beside the program.
#include <windows.h>

#include "win32/end_process.h"
#include "win32/startup.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  win32::RunMessageLoop(*win32::StartProgram());
  win32::EndProcess(0);
}
