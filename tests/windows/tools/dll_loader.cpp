// Loads a DLL by name the way the test is told, from the folder this program
// lies in, and says what it got: "loaded PATH" (status 0), or "not loaded"
// with Windows' error code (status 1).
//   plain      LoadLibraryW(NAME), as any program would: the program's folder first
//   by-path    what the programs do on a Windows without AddDllDirectory
//              (windll::LoadSystemLibraryByPath)
//
// usage: dll_loader.exe plain|by-path NAME
#include <windows.h>

#include <cstdio>
#include <cwchar>

#include "windll/system_library.h"

int wmain(int argc, wchar_t** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: dll_loader.exe plain|by-path NAME\n");
    return 2;
  }
  HMODULE library = nullptr;
  if (std::wcscmp(argv[1], L"plain") == 0) {
    library = LoadLibraryW(argv[2]);
  } else if (std::wcscmp(argv[1], L"by-path") == 0) {
    library = windll::LoadSystemLibraryByPath(argv[2]);
  } else {
    std::fprintf(stderr, "no way to load called %ls\n", argv[1]);
    return 2;
  }
  if (library == nullptr) {
    std::printf("not loaded, error %lu\n", GetLastError());
    return 1;
  }
  char path[MAX_PATH] = {};
  GetModuleFileNameA(library, path, MAX_PATH);
  std::printf("loaded %s\n", path);
  return 0;
}
