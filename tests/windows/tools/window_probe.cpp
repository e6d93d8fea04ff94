// Measures the program's window from outside, as Windows lays it out: its
// outer size, its client area, each control's place in the client area (by
// control id), the result list's column widths and its header's height.
// With DPI, first does what Windows does when the window moves to a monitor
// of that dpi: asks the window for its size there (WM_GETDPISCALEDSIZE) and
// sends WM_DPICHANGED with a rectangle of that size where the window is,
// since Wine never sends either.
//
// usage: window_probe.exe [DPI]
// Prints "key values..." lines: scaled (with DPI), origin, outer, client,
// control ID CLASS LEFT TOP WIDTH HEIGHT, columns, header. Status 1 when the
// window is not found or a message cannot reach it.
#include <windows.h>
// After windows.h, which it needs.
#include <commctrl.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "remote_block.h"

namespace {

// The program's window class.
constexpr wchar_t kWindowClass[] = L"ZelvaroMainWindow";

std::string ClassOf(HWND window) {
  char name[64] = {};
  GetClassNameA(window, name, sizeof name);
  return name;
}

// Asks the window for its size at `dpi`, and moves it there.
bool ChangeDpi(HWND window, UINT dpi) {
  RemoteBlock size_block(window, sizeof(SIZE));
  SIZE size{};
  if (!size_block.Write(&size) ||
      !SendMessageW(window, WM_GETDPISCALEDSIZE, dpi, size_block.Address()) ||
      !size_block.Read(&size)) {
    std::fprintf(stderr, "the window gave no size for %u dpi\n", dpi);
    return false;
  }
  std::printf("scaled %ld %ld\n", size.cx, size.cy);
  RECT place{};
  GetWindowRect(window, &place);
  const RECT suggested{place.left, place.top, place.left + size.cx, place.top + size.cy};
  RemoteBlock rect_block(window, sizeof(RECT));
  if (!rect_block.Write(&suggested)) return false;
  SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), rect_block.Address());
  return true;
}

BOOL CALLBACK PrintControl(HWND child, LPARAM window_address) {
  const HWND window = reinterpret_cast<HWND>(window_address);
  if (GetParent(child) != window) return TRUE;  // a control's own parts
  RECT place{};
  GetWindowRect(child, &place);
  MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&place), 2);
  std::printf("control %d %s %ld %ld %ld %ld\n", GetDlgCtrlID(child), ClassOf(child).c_str(),
              place.left, place.top, place.right - place.left, place.bottom - place.top);
  return TRUE;
}

void PrintGeometry(HWND window) {
  RECT outer{};
  GetWindowRect(window, &outer);
  RECT client{};
  GetClientRect(window, &client);
  std::printf("origin %ld %ld\nouter %ld %ld\nclient %ld %ld\n", outer.left, outer.top,
              outer.right - outer.left, outer.bottom - outer.top, client.right, client.bottom);
  EnumChildWindows(window, PrintControl, reinterpret_cast<LPARAM>(window));
  const HWND list = FindWindowExW(window, nullptr, WC_LISTVIEWW, nullptr);
  const HWND header = list ? FindWindowExW(list, nullptr, WC_HEADERW, nullptr) : nullptr;
  RECT header_place{};
  if (header) GetWindowRect(header, &header_place);
  std::printf("columns %ld %ld\nheader %ld\n",
              static_cast<long>(SendMessageW(list, LVM_GETCOLUMNWIDTH, 0, 0)),
              static_cast<long>(SendMessageW(list, LVM_GETCOLUMNWIDTH, 1, 0)),
              header_place.bottom - header_place.top);
}

}  // namespace

int main(int argc, char** argv) {
  const HWND window = FindWindowW(kWindowClass, nullptr);
  if (window == nullptr) {
    std::fprintf(stderr, "no window of class ZelvaroMainWindow\n");
    return 1;
  }
  if (argc == 2 && !ChangeDpi(window, static_cast<UINT>(std::strtoul(argv[1], nullptr, 10)))) {
    return 1;
  }
  PrintGeometry(window);
  return 0;
}
