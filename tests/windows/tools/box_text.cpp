// Prints what a message box on the screen says, read from the box itself:
// the box whose caption is CAPTION, its caption on the first line and its
// text after it, in UTF-8, the text's own line ends kept. Ends with status 1
// when no such box is shown. (A Windows box copies the same with Ctrl+C;
// Wine's copies nothing, so the text is asked of the box's text control.)
//
// usage: box_text.exe CAPTION
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <string>

#include "utf8_output.h"

namespace {

struct Search {
  std::wstring caption;
  HWND box = nullptr;
};

std::wstring ClassOf(HWND window) {
  wchar_t name[64] = {};
  GetClassNameW(window, name, 64);
  return name;
}

// Any window's text, another process's included.
std::wstring TextOf(HWND window) {
  const auto length = static_cast<std::size_t>(SendMessageW(window, WM_GETTEXTLENGTH, 0, 0));
  std::wstring text(length + 1, L'\0');
  text.resize(static_cast<std::size_t>(
      SendMessageW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()))));
  return text;
}

BOOL CALLBACK FindBox(HWND window, LPARAM search_address) {
  auto& search = *reinterpret_cast<Search*>(search_address);
  if (IsWindowVisible(window) && ClassOf(window) == L"#32770" && TextOf(window) == search.caption) {
    search.box = window;
    return FALSE;
  }
  return TRUE;
}

// The box's message: its one static control that is no icon and has text.
BOOL CALLBACK FindMessage(HWND child, LPARAM text_address) {
  if (ClassOf(child) != L"Static" || (GetWindowLongW(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON) {
    return TRUE;
  }
  auto& text = *reinterpret_cast<std::wstring*>(text_address);
  text = TextOf(child);
  return text.empty();
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: box_text.exe CAPTION\n");
    return 2;
  }
  Search search{argv[1]};
  EnumWindows(FindBox, reinterpret_cast<LPARAM>(&search));
  if (search.box == nullptr) {
    std::fprintf(stderr, "no message box with that caption is shown\n");
    return 1;
  }
  std::wstring message;
  EnumChildWindows(search.box, FindMessage, reinterpret_cast<LPARAM>(&message));
  // Bytes as they are: a text-mode stdout would add a CR before each LF.
  _setmode(_fileno(stdout), _O_BINARY);
  PrintUtf8(search.caption + L"\n" + message);
  return 0;
}
