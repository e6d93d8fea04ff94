#include "codedb/host/ansi_path.h"

#include <windows.h>

namespace codedb::host {
namespace {

// What `fill(buffer, room)` writes, for the functions that return the length
// written, or the room needed when the buffer is too small, or 0 on failure.
template <typename Fill>
std::wstring GrowingCall(Fill fill) {
  std::wstring result(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = fill(result.data(), static_cast<DWORD>(result.size()));
    if (length == 0) return {};
    if (length < result.size()) {
      result.resize(length);
      return result;
    }
    result.resize(length);
  }
}

std::wstring FullPath(const std::wstring& path) {
  return GrowingCall([&](wchar_t* buffer, DWORD room) {
    return GetFullPathNameW(path.c_str(), room, buffer, nullptr);
  });
}

// The part of `path` below `folder` (both made full, any case), or empty.
std::wstring PartBelow(const std::wstring& path, const std::wstring& folder) {
  const std::wstring full = FullPath(path);
  std::wstring base = FullPath(folder);
  if (full.empty() || base.empty()) return {};
  if (base.back() != L'\\') base += L'\\';
  if (full.size() <= base.size() ||
      CompareStringOrdinal(full.c_str(), static_cast<int>(base.size()), base.c_str(),
                           static_cast<int>(base.size()), TRUE) != CSTR_EQUAL) {
    return {};
  }
  return full.substr(base.size());
}

std::wstring WithShortFolder(const std::wstring& path, const AnsiNaming& naming) {
  const std::size_t separator = path.find_last_of(L"\\/");
  if (separator == std::wstring::npos) return {};
  const std::wstring folder = naming.short_path(path.substr(0, separator));
  return folder.empty() ? std::wstring() : folder + path.substr(separator);
}

}  // namespace

std::optional<std::string> ToAnsi(std::wstring_view wide) {
  if (wide.empty()) return std::string();
  const UINT code_page = GetACP();
  // A UTF-8 code page has every character, and takes no question about them.
  const bool utf8 = code_page == CP_UTF8;
  const DWORD flags = utf8 ? 0 : WC_NO_BEST_FIT_CHARS;
  BOOL lossy = FALSE;
  BOOL* lossy_out = utf8 ? nullptr : &lossy;
  const int length = static_cast<int>(wide.size());
  const int size =
      WideCharToMultiByte(code_page, flags, wide.data(), length, nullptr, 0, nullptr, lossy_out);
  if (size <= 0 || lossy) return std::nullopt;
  std::string ansi(static_cast<std::size_t>(size), '\0');
  if (WideCharToMultiByte(code_page, flags, wide.data(), length, ansi.data(), size, nullptr,
                          lossy_out) != size ||
      lossy) {
    return std::nullopt;
  }
  return ansi;
}

text::Text CodePageLacks(std::string_view what) {
  return "the driver takes text in code page " + std::to_string(GetACP()) +
         ", which lacks characters of " + text::Text(what);
}

AnsiNaming SystemAnsiNaming() {
  AnsiNaming naming;
  naming.working_folder =
      GrowingCall([](wchar_t* buffer, DWORD room) { return GetCurrentDirectoryW(room, buffer); });
  naming.short_path = [](const std::wstring& path) {
    return GrowingCall(
        [&](wchar_t* buffer, DWORD room) { return GetShortPathNameW(path.c_str(), buffer, room); });
  };
  return naming;
}

std::optional<std::string> AnsiPath(const std::wstring& path, const AnsiNaming& naming,
                                    text::Text& why) {
  if (auto ansi = ToAnsi(path)) return ansi;
  const std::wstring short_form = WithShortFolder(path, naming);
  if (auto ansi = ToAnsi(short_form); ansi && !short_form.empty()) return ansi;
  const std::wstring below = PartBelow(path, naming.working_folder);
  if (auto ansi = ToAnsi(below); ansi && !below.empty()) return ansi;
  why = CodePageLacks("the file's name") +
        "; its folder has no short name that code page has, and it lies outside the folder "
        "the driver host works in";
  return std::nullopt;
}

}  // namespace codedb::host
