// A DLL that must never be loaded: the tests plant copies of it, under the
// names of system DLLs the programs use, beside the programs. Loaded, it notes
// which program loaded it in a file beside itself (its name and ".loaded")
// and refuses to start, so the program cannot use it either.
#include <windows.h>

#include <string>

extern "C" {

// Every export's code: it never runs, since the DLL refuses to start.
void planted_stub() {}

BOOL WINAPI DllMain(HINSTANCE self, DWORD reason, LPVOID) {
  if (reason != DLL_PROCESS_ATTACH) return TRUE;
  wchar_t path[MAX_PATH] = {};
  GetModuleFileNameW(self, path, MAX_PATH);
  const HANDLE note = CreateFileW((std::wstring(path) + L".loaded").c_str(), FILE_APPEND_DATA,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  if (note != INVALID_HANDLE_VALUE) {
    char program[MAX_PATH] = {};
    const DWORD length = GetModuleFileNameA(nullptr, program, MAX_PATH);
    DWORD written = 0;
    WriteFile(note, program, length, &written, nullptr);
    WriteFile(note, "\r\n", 2, &written, nullptr);
    CloseHandle(note);
  }
  return FALSE;
}

}  // extern "C"
