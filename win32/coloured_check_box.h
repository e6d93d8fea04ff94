#pragma once
// A check box whose text keeps its own colour under visual styles. The
// themed box draws its text in the theme's colour, whatever the parent's
// WM_CTLCOLORSTATIC sets; so where a theme draws the box, the parent's
// NM_CUSTOMDRAW draws it whole instead: the theme's mark, then the text in
// the colour asked for. Without a theme the box draws itself and takes its
// colour from WM_CTLCOLORSTATIC.
#include <windows.h>
// After windows.h, which it needs.
#include <commctrl.h>

namespace win32 {

// The parent's answer to the box's NM_CUSTOMDRAW, its text drawn in `colour`.
LRESULT DrawCheckBox(const NMCUSTOMDRAW& draw, COLORREF colour);

}  // namespace win32
