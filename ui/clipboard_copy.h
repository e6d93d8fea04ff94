#pragma once
// Putting a cell of the result list on the clipboard.
#include "text/text.h"

namespace ui {

// Replaces the clipboard's whole content with text (the empty text empties it).
void CopyToClipboard(const text::Text& text);

}  // namespace ui
