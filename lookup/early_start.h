#pragma once
// The window's start, sped up: the driver starts, and then opens the code
// table, while the window is being built, before any CodeLookup exists.
#include "text/text.h"

namespace lookup {

// Starts the driver now, so that the first open does not wait for it to
// start. Optional; call it once, early.
void StartDriverEarly();
// Has that driver begin opening the code table at path now, as the first
// CodeLookup for path will; that CodeLookup then waits only for what is left
// of the open and finds it as it would have. Optional; once, after
// StartDriverEarly.
void OpenEarly(const text::Text& path);

}  // namespace lookup
