#include "tools/platform/windows_text.h"

#include <windows.h>

namespace platform::windows {

bool AppendWide(unsigned cp, std::string_view bytes, std::wstring& out) {
  if (bytes.empty()) return true;
  const int size = static_cast<int>(bytes.size());
  const int n = MultiByteToWideChar(cp, MB_ERR_INVALID_CHARS, bytes.data(), size, nullptr, 0);
  if (n == 0) return false;
  const std::size_t at = out.size();
  out.resize(at + static_cast<std::size_t>(n));
  MultiByteToWideChar(cp, MB_ERR_INVALID_CHARS, bytes.data(), size, out.data() + at, n);
  return true;
}

bool AppendNarrow(unsigned cp, std::wstring_view wide, bool exact, std::string& out) {
  if (wide.empty()) return true;
  const int size = static_cast<int>(wide.size());
  // UTF-8 has every character and takes neither the flag nor the report.
  const bool check = exact && cp != CP_UTF8;
  const DWORD flags = check ? WC_NO_BEST_FIT_CHARS : 0;
  BOOL used_default = FALSE;
  const int n = WideCharToMultiByte(cp, flags, wide.data(), size, nullptr, 0, nullptr,
                                    check ? &used_default : nullptr);
  if (n == 0 || used_default) return false;
  const std::size_t at = out.size();
  out.resize(at + static_cast<std::size_t>(n));
  WideCharToMultiByte(cp, flags, wide.data(), size, out.data() + at, n, nullptr, nullptr);
  return true;
}

}  // namespace platform::windows
