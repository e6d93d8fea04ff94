#include "win32/coloured_check_box.h"

#include <uxtheme.h>
#include <vsstyle.h>

#include <string>

#include "windll/system_library.h"

namespace win32 {
namespace {

// The theme functions the drawing needs, from the system's uxtheme.dll; all
// null where there is none.
struct ThemeFunctions {
  decltype(&::GetWindowTheme) window_theme = nullptr;
  decltype(&::GetThemePartSize) part_size = nullptr;
  decltype(&::DrawThemeBackground) draw_background = nullptr;
};

const ThemeFunctions& Theme() {
  static const ThemeFunctions functions = [] {
    const HMODULE uxtheme = windll::LoadSystemLibrary(L"uxtheme.dll");
    ThemeFunctions found{
        windll::LibraryFunction<decltype(&::GetWindowTheme)>(uxtheme, "GetWindowTheme"),
        windll::LibraryFunction<decltype(&::GetThemePartSize)>(uxtheme, "GetThemePartSize"),
        windll::LibraryFunction<decltype(&::DrawThemeBackground)>(uxtheme, "DrawThemeBackground")};
    if (!found.window_theme || !found.part_size || !found.draw_background) found = {};
    return found;
  }();
  return functions;
}

// The mark's look for the box's state, as the box itself would draw it.
int MarkState(bool checked, UINT item_state) {
  const int first = checked ? CBS_CHECKEDNORMAL : CBS_UNCHECKEDNORMAL;
  // Normal, hot, pressed and disabled follow each other in that order.
  if (item_state & CDIS_DISABLED) return first + 3;
  if (item_state & CDIS_SELECTED) return first + 2;
  if (item_state & CDIS_HOT) return first + 1;
  return first;
}

}  // namespace

LRESULT DrawCheckBox(const NMCUSTOMDRAW& draw, COLORREF colour) {
  const HWND box = draw.hdr.hwndFrom;
  const HTHEME theme = Theme().window_theme ? Theme().window_theme(box) : nullptr;
  if (draw.dwDrawStage != CDDS_PREPAINT || theme == nullptr) return CDRF_DODEFAULT;

  const HDC dc = draw.hdc;
  const RECT area = draw.rc;
  FillRect(dc, &area, GetSysColorBrush(COLOR_BTNFACE));

  const bool checked = SendMessageW(box, BM_GETCHECK, 0, 0) == BST_CHECKED;
  const int state = MarkState(checked, draw.uItemState);
  SIZE mark{};
  if (FAILED(Theme().part_size(theme, dc, BP_CHECKBOX, state, nullptr, TS_DRAW, &mark))) {
    return CDRF_DODEFAULT;
  }
  const int top = area.top + (area.bottom - area.top - mark.cy) / 2;
  const RECT mark_place{area.left, top, area.left + mark.cx, top + mark.cy};
  Theme().draw_background(theme, dc, BP_CHECKBOX, state, &mark_place, nullptr);

  // The text left-aligned after the mark, a quarter of its width apart, and
  // centred vertically, in the box's own font.
  std::wstring caption(static_cast<std::size_t>(GetWindowTextLengthW(box)) + 1, L'\0');
  caption.resize(static_cast<std::size_t>(
      GetWindowTextW(box, caption.data(), static_cast<int>(caption.size()))));
  RECT text_place{mark_place.right + mark.cx / 4, area.top, area.right, area.bottom};
  const HGDIOBJ old_font =
      SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(box, WM_GETFONT, 0, 0)));
  SetTextColor(dc, colour);
  SetBkMode(dc, TRANSPARENT);
  const UINT format = DT_LEFT | DT_VCENTER | DT_SINGLELINE |
                      ((draw.uItemState & CDIS_SHOWKEYBOARDCUES) ? 0 : DT_HIDEPREFIX);
  DrawTextW(dc, caption.c_str(), static_cast<int>(caption.size()), &text_place, format);
  if ((draw.uItemState & CDIS_FOCUS) && (draw.uItemState & CDIS_SHOWKEYBOARDCUES)) {
    // Around the text alone, as the box draws its focus.
    RECT focus = text_place;
    DrawTextW(dc, caption.c_str(), static_cast<int>(caption.size()), &focus, format | DT_CALCRECT);
    const int height = focus.bottom - focus.top;
    focus.top = text_place.top + (text_place.bottom - text_place.top - height) / 2;
    focus.bottom = focus.top + height;
    InflateRect(&focus, 1, 1);
    DrawFocusRect(dc, &focus);
  }
  SelectObject(dc, old_font);
  return CDRF_SKIPDEFAULT;
}

}  // namespace win32
