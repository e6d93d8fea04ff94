/*
 * Finds the executable's directory and names the code table inside it.
 */
#include "win32/program_dir.h"

#include <windows.h>

#include <string>

#include "win32/wide_text.h"

namespace win32 {

text::Text ProgramDirectory() {
  // Long paths exist; grow until the whole path fits.
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return {};
    if (length < path.size()) {
      path.resize(length);
      break;
    }
    // A length equal to the buffer size means the path was cut short, so the buffer doubles (260
    // to 520) and the call is repeated.
    path.resize(path.size() * 2);
  }
  const text::Text full = FromWide(path);
  const std::size_t last_backslash = text::FindLastSingleByteChar(full, '\\');
  return last_backslash == text::Text::npos ? text::Text() : full.substr(0, last_backslash);
}

text::Text DatabasePath(const text::Text& program_directory) {
  // The forward slash is appended whatever separator the directory itself uses.
  return program_directory + "/db1.mdb";
}

}  // namespace win32
