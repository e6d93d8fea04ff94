#pragma once
// File names as the Access driver on Windows takes them: ANSI text, in the
// system's code page (936 on a Chinese Windows). A folder whose name has a
// character that code page lacks (a user name in another script, an emoji)
// is named in a form the code page has: its short (8.3) name where the volume
// keeps short names, else relative to the folder the host works in, which is
// the program's folder.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "text/text.h"

namespace codedb::host {

// `wide` in the ANSI code page, when that code page has every one of its characters.
std::optional<std::string> ToAnsi(std::wstring_view wide);

// Why text cannot be passed: "the driver takes text in code page <n>, which
// lacks characters of <what>".
text::Text CodePageLacks(std::string_view what);

// How a name the code page cannot write is named instead.
struct AnsiNaming {
  // The folder a relative name is read against: the process's working folder.
  std::wstring working_folder;
  // The short form of an existing path; the path itself, or empty, where it has none.
  std::function<std::wstring(const std::wstring& path)> short_path;
};

// The system's: the process's working folder, and GetShortPathNameW.
AnsiNaming SystemAnsiNaming();

// `path` as ANSI text that names the same file: as it is where the code page
// writes it, else with its folder's short name, else as its part below the
// working folder; nullopt, with why, when none of those can be written.
std::optional<std::string> AnsiPath(const std::wstring& path, const AnsiNaming& naming,
                                    text::Text& why);

}  // namespace codedb::host
