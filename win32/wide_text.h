#pragma once
// The one border between the program's text and the Windows API's wide text.
// Through the program's own GB18030 conversion, not the system's code page, so
// Chinese shows the same whatever code page the system runs with.
#include <string>
#include <string_view>

#include "text/text.h"

namespace win32 {

std::wstring ToWide(std::string_view text);
text::Text FromWide(std::wstring_view wide);

}  // namespace win32
