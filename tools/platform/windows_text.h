#pragma once
// Windows only: text between code pages and UTF-16 through the system's
// converters, shared by this folder's files.
#include <string>
#include <string_view>

namespace platform::windows {

// Appends bytes of code page cp as UTF-16; false, with nothing appended, when
// they are not valid there.
bool AppendWide(unsigned cp, std::string_view bytes, std::wstring& out);

// Appends wide text in code page cp. When exact, false, with nothing appended,
// if a character has no form there; otherwise such a character becomes the
// code page's default one.
bool AppendNarrow(unsigned cp, std::wstring_view wide, bool exact, std::string& out);

}  // namespace platform::windows
