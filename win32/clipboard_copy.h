#pragma once
// Putting a cell of the result list on the clipboard.
#include "text/text.h"

namespace win32 {

// Replaces the clipboard's whole content with text, as Unicode text, from
// which the system derives the other text formats; the empty text leaves an
// empty text there. When the clipboard is busy it stays unchanged.
void CopyToClipboard(const text::Text& text);

}  // namespace win32
