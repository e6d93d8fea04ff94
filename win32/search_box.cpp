#include "win32/search_box.h"

#include <commctrl.h>

#include <string>

#include "win32/wide_text.h"

namespace win32 {
namespace {

// The character Ctrl+A types.
constexpr WPARAM kCtrlA = 0x01;

}  // namespace

SearchBox::SearchBox(HWND parent, int control_id, const RECT& place, HFONT font) {
  edit_ = CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", L"",
                          WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_LEFT | ES_AUTOHSCROLL, place.left,
                          place.top, place.right - place.left, place.bottom - place.top, parent,
                          reinterpret_cast<HMENU>(static_cast<INT_PTR>(control_id)),
                          GetModuleHandleW(nullptr), nullptr);
  SendMessageW(edit_, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  SendMessageW(edit_, EM_SETLIMITTEXT, 0, 0);  // 0: as much as the system allows
  SetWindowSubclass(edit_, Subclass, 0, reinterpret_cast<DWORD_PTR>(this));
}

text::Text SearchBox::SearchText() {
  std::wstring content(static_cast<std::size_t>(GetWindowTextLengthW(edit_)) + 1, L'\0');
  content.resize(static_cast<std::size_t>(
      GetWindowTextW(edit_, content.data(), static_cast<int>(content.size()))));
  return FromWide(content);
}

LRESULT CALLBACK SearchBox::Subclass(HWND edit, UINT message, WPARAM wparam, LPARAM lparam,
                                     UINT_PTR, DWORD_PTR self) {
  // Keys pressed with Alt arrive as system keys.
  if (message == WM_KEYDOWN || message == WM_SYSKEYDOWN) {
    const KeyDownHandler& on_key_down = reinterpret_cast<SearchBox*>(self)->on_key_down_;
    if (on_key_down) on_key_down(wparam);
  } else if (message == WM_CHAR && wparam == L'\r') {
    return 0;  // a single-line box only beeps at Enter
  } else if (message == WM_CHAR && wparam == kCtrlA) {
    // Selects the whole text, as most boxes do; the classic one has no such key.
    SendMessageW(edit, EM_SETSEL, 0, -1);
    return 0;
  }
  return DefSubclassProc(edit, message, wparam, lparam);
}

}  // namespace win32
