#pragma once
// The window's pixels for the dots per inch it is shown at. The layout's sizes
// are those at 96 dpi, where the window is exactly as designed; at any other
// dpi each is that size × dpi / 96. What Windows 7 lacks of this (a dpi per
// monitor, a frame measured for a given dpi) is found at run time, with the
// system's one dpi in its place.
#include <windows.h>

namespace win32 {

inline constexpr UINT kDesignDpi = 96;

// `pixels` at 96 dpi, at `dpi`.
int Scale(int pixels, UINT dpi);
// A place given at 96 dpi, its left, top, width and height each at `dpi`.
RECT Scale(const RECT& place, UINT dpi);

// The dpi the system's fonts and metrics are made for.
UINT SystemDpi();
// The dpi `window` is shown at: its monitor's where the system scales each
// monitor on its own, else the system's.
UINT WindowDpi(HWND window);

// The frame that a window of these styles has around its client area at
// `dpi`: how far each outer edge lies beyond the client area's edge (left
// and top negative).
RECT Frame(DWORD style, DWORD ex_style, UINT dpi);

// The system's default GUI font's face and size, made for `dpi`; the caller
// deletes it.
HFONT CreateGuiFont(UINT dpi);

}  // namespace win32
