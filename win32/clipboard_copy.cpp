/*
 * Puts text on the clipboard as wide Unicode text in a movable global block, and leaves the
 * clipboard unchanged when it cannot be opened.
 */
#include "win32/clipboard_copy.h"

#include <windows.h>

#include <cstring>
#include <string>

#include "win32/wide_text.h"

namespace win32 {

void CopyToClipboard(const text::Text& text) {
  const std::wstring wide = ToWide(text);
  if (!OpenClipboard(nullptr)) return;
  EmptyClipboard();
  // The terminating null is copied too: 3 characters take 8 bytes.
  const std::size_t bytes = (wide.size() + 1) * sizeof(wchar_t);
  if (HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes)) {
    std::memcpy(GlobalLock(block), wide.c_str(), bytes);
    GlobalUnlock(block);
    // The clipboard owns the block once it takes it.
    if (!SetClipboardData(CF_UNICODETEXT, block)) GlobalFree(block);
  }
  CloseClipboard();
}

}  // namespace win32
