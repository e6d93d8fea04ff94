/*
 * Converts the layout's 96-dpi pixel sizes to a given dpi with MulDiv, and finds the dpi of a
 * window or of the system. The two user32 functions that older systems lack are looked up once, by
 * name. When one is absent, WindowDpi falls back to the system dpi, and Frame measures at the
 * system dpi and rescales the result itself.
 */
#include "win32/dpi.h"

#include "windll/system_library.h"

namespace win32 {
namespace {

// user32's functions of Windows 10 (1607), or null before it.
struct DpiFunctions {
  decltype(&::GetDpiForWindow) dpi_for_window;
  decltype(&::AdjustWindowRectExForDpi) adjust_for_dpi;
};

const DpiFunctions& Functions() {
  static const DpiFunctions functions = [] {
    const HMODULE user32 = GetModuleHandleW(L"user32.dll");
    return DpiFunctions{
        windll::LibraryFunction<decltype(&::GetDpiForWindow)>(user32, "GetDpiForWindow"),
        windll::LibraryFunction<decltype(&::AdjustWindowRectExForDpi)>(user32,
                                                                       "AdjustWindowRectExForDpi")};
  }();
  return functions;
}

}  // namespace

int Scale(int pixels, UINT dpi) {
  // MulDiv rounds to the nearest pixel: 100 pixels at 144 dpi are 150, and at 120 dpi they are
  // 125.
  return MulDiv(pixels, static_cast<int>(dpi), static_cast<int>(kDesignDpi));
}

RECT Scale(const RECT& place, UINT dpi) {
  const int left = Scale(place.left, dpi);
  const int top = Scale(place.top, dpi);
  // Width and height are scaled on their own, so a control's size does not depend on where it
  // sits.
  return RECT{left, top, left + Scale(place.right - place.left, dpi),
              top + Scale(place.bottom - place.top, dpi)};
}

UINT SystemDpi() {
  const HDC screen = GetDC(nullptr);
  const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 0;
  if (screen) ReleaseDC(nullptr, screen);
  return dpi > 0 ? static_cast<UINT>(dpi) : kDesignDpi;
}

UINT WindowDpi(HWND window) {
  const UINT dpi = Functions().dpi_for_window ? Functions().dpi_for_window(window) : 0;
  return dpi != 0 ? dpi : SystemDpi();
}

RECT Frame(DWORD style, DWORD ex_style, UINT dpi) {
  RECT frame{};
  // The fallback frame is measured at the system dpi and then rescaled: a left edge of -8 at 96
  // dpi becomes -12 at 144.
  if (Functions().adjust_for_dpi && Functions().adjust_for_dpi(&frame, style, FALSE, ex_style, dpi))
    return frame;
  // The system's frame, whose parts all grow with the dpi.
  frame = RECT{};
  AdjustWindowRectEx(&frame, style, FALSE, ex_style);
  const int system_dpi = static_cast<int>(SystemDpi());
  const auto at_dpi = [&](LONG edge) { return MulDiv(edge, static_cast<int>(dpi), system_dpi); };
  return RECT{at_dpi(frame.left), at_dpi(frame.top), at_dpi(frame.right), at_dpi(frame.bottom)};
}

HFONT CreateGuiFont(UINT dpi) {
  LOGFONTW font{};
  GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof font, &font);
  // The stock font is made for the system's dpi.
  const int system_dpi = static_cast<int>(SystemDpi());
  // Both sizes keep their sign: a height of -12 at 96 dpi becomes -18 at 144.
  font.lfHeight = MulDiv(font.lfHeight, static_cast<int>(dpi), system_dpi);
  font.lfWidth = MulDiv(font.lfWidth, static_cast<int>(dpi), system_dpi);
  return CreateFontIndirectW(&font);
}

}  // namespace win32
