// Prints the rows the program's result list shows, read from the list view
// itself: a line for each, its code, a tab and its name, in UTF-8. Ends with
// status 1 when the window or its list is not found or does not answer.
//
// usage: list_rows.exe
#include <fcntl.h>
#include <io.h>
#include <windows.h>
// After windows.h, which it needs.
#include <commctrl.h>

#include <cstddef>
#include <cstdio>
#include <string>

#include "remote_block.h"
#include "utf8_output.h"

namespace {

// The program's window class.
constexpr wchar_t kWindowClass[] = L"ZelvaroMainWindow";
// Longer than any cell the list shows.
constexpr int kCellChars = 1024;

// An item's request and the room for its text, in one block of the program's memory.
struct CellRequest {
  LVITEMW item;
  wchar_t text[kCellChars];
};

// The text of one cell, asked of the list in its own process.
bool CellText(HWND list, RemoteBlock& block, int row, int column, std::wstring& text) {
  CellRequest request{};
  request.item.iSubItem = column;
  request.item.cchTextMax = kCellChars;
  request.item.pszText = reinterpret_cast<wchar_t*>(block.Address() + offsetof(CellRequest, text));
  if (!block.Write(&request)) return false;
  const LRESULT length =
      SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(row), block.Address());
  if (length < 0 || length >= kCellChars || !block.Read(&request)) return false;
  text.assign(request.text, static_cast<std::size_t>(length));
  return true;
}

}  // namespace

int main() {
  const HWND window = FindWindowW(kWindowClass, nullptr);
  const HWND list = window ? FindWindowExW(window, nullptr, WC_LISTVIEWW, nullptr) : nullptr;
  if (list == nullptr) {
    std::fprintf(stderr, "no result list in a window of class ZelvaroMainWindow\n");
    return 1;
  }
  RemoteBlock block(list, sizeof(CellRequest));
  // Bytes as they are: a text-mode stdout would add a CR before each LF.
  _setmode(_fileno(stdout), _O_BINARY);
  const auto rows = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
  for (int row = 0; row < rows; ++row) {
    std::wstring code;
    std::wstring name;
    if (!CellText(list, block, row, 0, code) || !CellText(list, block, row, 1, name)) {
      std::fprintf(stderr, "the list gave no text for row %d of %d\n", row, rows);
      return 1;
    }
    PrintUtf8(code + L'\t' + name + L'\n');
  }
  return 0;
}
