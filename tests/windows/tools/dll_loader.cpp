// Loads DLLs by name the way the test is told, from the folder this program
// lies in, and says for each what it got: "NAME loaded PATH", or "NAME not
// loaded, error CODE" with Windows' error code. Ends with status 0 when every
// one was loaded.
//   plain      LoadLibraryW(NAME), as any program would: the program's folder first
//   by-path    what the programs do on a Windows without AddDllDirectory
//              (windll::LoadSystemLibraryByPath)
// All in one process: under an emulator each Wine process takes long to start.
//
// usage: dll_loader.exe plain|by-path NAME...
#include <windows.h>

#include <cstdio>
#include <cwchar>

#include "windll/system_library.h"

int wmain(int argc, wchar_t** argv) {
  const bool plain = argc > 2 && std::wcscmp(argv[1], L"plain") == 0;
  if (argc < 3 || (!plain && std::wcscmp(argv[1], L"by-path") != 0)) {
    std::fprintf(stderr, "usage: dll_loader.exe plain|by-path NAME...\n");
    return 2;
  }
  int status = 0;
  for (int i = 2; i < argc; ++i) {
    const HMODULE library =
        plain ? LoadLibraryW(argv[i]) : windll::LoadSystemLibraryByPath(argv[i]);
    if (library == nullptr) {
      std::printf("%ls not loaded, error %lu\n", argv[i], GetLastError());
      status = 1;
      continue;
    }
    char path[MAX_PATH] = {};
    GetModuleFileNameA(library, path, MAX_PATH);
    std::printf("%ls loaded %s\n", argv[i], path);
  }
  return status;
}
