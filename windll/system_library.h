#pragma once
// Windows DLLs that are not among the system's known DLLs, loaded from the
// system folder only. The loader looks for such a DLL in the program's own
// folder first, so a file of that name lying there (a zip unpacked into a
// Downloads folder) would otherwise run its code inside the program.
#include <windows.h>

namespace windll {

// The DLL `name` (e.g. L"odbc32.dll") from the system folder, or null with
// GetLastError saying why. It is never unloaded.
HMODULE LoadSystemLibrary(const wchar_t* name);

// What LoadSystemLibrary does on a Windows without AddDllDirectory: the DLL
// by its full path in the system folder, its imports looked for beside it
// (the system folder) before anywhere else.
HMODULE LoadSystemLibraryByPath(const wchar_t* name);

// The function `name` of `library` as a `Function`, or null when the library
// (null too) lacks it.
template <typename Function>
Function LibraryFunction(HMODULE library, const char* name) {
  if (library == nullptr) return nullptr;
  // Through a pointer to a function of no arguments, which every function
  // pointer type converts from without a warning.
  return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(library, name)));
}

}  // namespace windll
