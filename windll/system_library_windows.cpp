#include "windll/system_library.h"

#include <string>

namespace windll {

HMODULE LoadSystemLibrary(const wchar_t* name) {
  // The flag that keeps the search to the system folder, for the DLL and its
  // imports, came to Windows 7 with the update that also brought AddDllDirectory.
  if (LibraryFunction<FARPROC>(GetModuleHandleW(L"kernel32.dll"), "AddDllDirectory")) {
    return LoadLibraryExW(name, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
  }
  return LoadSystemLibraryByPath(name);
}

HMODULE LoadSystemLibraryByPath(const wchar_t* name) {
  wchar_t folder[MAX_PATH];
  const UINT length = GetSystemDirectoryW(folder, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return nullptr;
  const std::wstring path = std::wstring(folder, length) + L"\\" + name;
  return LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}

}  // namespace windll
