/*
 * Builds the program's main window and keeps it looking right at any dpi. The constructor
 * registers the class and creates the window, handing `this` through the create parameters so that
 * WindowProc can bind the handle to the object at WM_NCCREATE. WM_CREATE then builds the controls
 * at design places scaled to the window's dpi. Each later message is offered to the result list
 * first, then to LookMessage, then to the virtual OnMessage. RunMessageLoop lets PreTranslate take
 * Esc and Tab before translation and dispatch.
 */
#include "win32/window_shell.h"

#include <commctrl.h>

#include "win32/coloured_check_box.h"
#include "win32/dpi.h"

namespace win32 {
namespace {

constexpr wchar_t kWindowClass[] = L"ZelvaroMainWindow";
constexpr DWORD kWindowStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;

enum ControlId : int { kKeepOnTopId = 1001, kDatabaseId, kQueryId, kResultsId, kSearchId };

// The icon resource, as zelvaro.rc names it.
constexpr int kIconResource = 1;

// From left, top, width and height to edges: Place(9, 16, 232, 32) gives {9, 16, 241, 48}.
constexpr RECT Place(int left, int top, int width, int height) {
  return RECT{left, top, left + width, top + height};
}

// The controls' places in the client area at 96 dpi.
constexpr RECT kKeepOnTopPlace = Place(328, 23, 80, 24);
constexpr RECT kDatabasePlace = Place(200, 40, 26, 26);
constexpr RECT kQueryPlace = Place(249, 16, 72, 32);
constexpr RECT kResultsPlace = Place(-2, 64, 404, 208);
constexpr RECT kSearchPlace = Place(9, 16, 232, 32);

constexpr COLORREF kKeepOnTopColour = RGB(255, 0, 0);

SIZE Extent(const RECT& rect) { return SIZE{rect.right - rect.left, rect.bottom - rect.top}; }

// The client area at `dpi`: at 96 dpi what the frame leaves of the outer size.
SIZE ClientSize(UINT dpi) {
  // The frame at 96 dpi is taken off the 96-dpi outer size, and only the client part is scaled.
  // With a frame 16 wide, the client is 392 wide at 96 dpi and 588 at 144.
  const SIZE frame = Extent(Frame(kWindowStyle, 0, kDesignDpi));
  return SIZE{Scale(WindowShell::kWidth - frame.cx, dpi),
              Scale(WindowShell::kHeight - frame.cy, dpi)};
}

// The outer size at `dpi`: its client area and its frame at that dpi.
SIZE OuterSize(UINT dpi) {
  const SIZE client = ClientSize(dpi);
  // The frame is measured afresh at the new dpi and not scaled, since the system's frame does not
  // grow by dpi / 96.
  const SIZE frame = Extent(Frame(kWindowStyle, 0, dpi));
  return SIZE{client.cx + frame.cx, client.cy + frame.cy};
}

void MoveControl(HWND control, const RECT& design_place, UINT dpi, HFONT font) {
  const RECT place = Scale(design_place, dpi);
  SetWindowPos(control, nullptr, place.left, place.top, place.right - place.left,
               place.bottom - place.top, SWP_NOZORDER | SWP_NOACTIVATE);
  // TRUE redraws the control at once with the new font, as it is already on screen.
  SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
}

HWND CreateChild(HWND parent, const wchar_t* window_class, const wchar_t* caption, DWORD style,
                 const RECT& place, int id, HFONT font) {
  HWND child = CreateWindowExW(0, window_class, caption, WS_CHILD | style, place.left, place.top,
                               place.right - place.left, place.bottom - place.top, parent,
                               reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                               GetModuleHandleW(nullptr), nullptr);
  // FALSE: the control is only just created, so there is nothing to redraw yet.
  SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  return child;
}

void RegisterWindowClass(WNDPROC procedure) {
  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof window_class;
  window_class.lpfnWndProc = procedure;
  window_class.hInstance = GetModuleHandleW(nullptr);
  window_class.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  // A system colour index plus one is how a window class takes a system colour as its background
  // brush.
  window_class.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  window_class.lpszClassName = kWindowClass;
  window_class.hIcon = static_cast<HICON>(
      LoadImageW(window_class.hInstance, MAKEINTRESOURCEW(kIconResource), IMAGE_ICON,
                 GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON), 0));
  window_class.hIconSm = static_cast<HICON>(
      LoadImageW(window_class.hInstance, MAKEINTRESOURCEW(kIconResource), IMAGE_ICON,
                 GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), 0));
  RegisterClassExW(&window_class);
}

bool ModifierDown() {
  // The high bit of GetKeyState is set while the key is held down.
  return (GetKeyState(VK_CONTROL) & 0x8000) || (GetKeyState(VK_SHIFT) & 0x8000) ||
         (GetKeyState(VK_MENU) & 0x8000);
}

}  // namespace

WindowShell::WindowShell() {
  // The list view class must be registered before CreateControls makes the result list.
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_LISTVIEW_CLASSES | ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&controls);
  RegisterWindowClass(WindowProc);
  // Created in the middle of the primary screen, whose dpi it then learns.
  const int left = (GetSystemMetrics(SM_CXSCREEN) - kWidth) / 2;
  const int top = (GetSystemMetrics(SM_CYSCREEN) - kHeight) / 2;
  // WM_NCCREATE and WM_CREATE are sent before this returns, so the controls, dpi_ and font_ exist
  // below. While this constructor runs the object is still only a WindowShell, so these messages
  // reach WindowShell's own OnMessage.
  CreateWindowExW(0, kWindowClass, L"Zelvaro", kWindowStyle, left, top, kWidth, kHeight, nullptr,
                  nullptr, GetModuleHandleW(nullptr), this);
  // The size asked for at creation can be adjusted by the system; this one
  // holds, for the window's dpi, centred again.
  const SIZE size = OuterSize(dpi_);
  // Centred again, because the first centring used the 96-dpi size.
  SetWindowPos(window_, nullptr, (GetSystemMetrics(SM_CXSCREEN) - size.cx) / 2,
               (GetSystemMetrics(SM_CYSCREEN) - size.cy) / 2, size.cx, size.cy,
               SWP_NOZORDER | SWP_NOACTIVATE);
}

WindowShell::~WindowShell() {
  if (font_) DeleteObject(font_);
}

LRESULT CALLBACK WindowShell::WindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_NCCREATE) {
    auto* self =
        static_cast<WindowShell*>(reinterpret_cast<CREATESTRUCTW*>(lparam)->lpCreateParams);
    self->window_ = window;
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  }
  auto* self = reinterpret_cast<WindowShell*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  // Messages that come before WM_NCCREATE have no object bound yet.
  if (!self) return DefWindowProcW(window, message, wparam, lparam);
  // result_list_ is null until CreateControls has made it, so messages before that skip it.
  if (self->result_list_ && self->result_list_->HandleMessage(message, wparam, lparam)) return 0;
  // Asked before OnMessage, so an override of OnMessage cannot take these messages away.
  if (const std::optional<LRESULT> result = self->LookMessage(message, wparam, lparam)) {
    return *result;
  }
  return self->OnMessage(message, wparam, lparam);
}

std::optional<LRESULT> WindowShell::LookMessage(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lparam);
      // Only the keep-on-top box's custom draw is handled here; every other notification goes on
      // to OnMessage.
      if (header->hwndFrom != keep_on_top_ || header->code != NM_CUSTOMDRAW) return std::nullopt;
      return DrawCheckBox(*reinterpret_cast<const NMCUSTOMDRAW*>(lparam), kKeepOnTopColour);
    }
    case WM_GETDPISCALEDSIZE:
      // The size the window will have at that dpi, for the rectangle the
      // system then suggests.
      *reinterpret_cast<SIZE*>(lparam) = OuterSize(LOWORD(wparam));
      return TRUE;
    case WM_DPICHANGED: {
      // Rescaled first, so the controls already match the new dpi when the window takes its
      // suggested rectangle.
      Rescale(LOWORD(wparam));
      const RECT& suggested = *reinterpret_cast<const RECT*>(lparam);
      SetWindowPos(window_, nullptr, suggested.left, suggested.top,
                   suggested.right - suggested.left, suggested.bottom - suggested.top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
      return 0;
    }
    default:
      return std::nullopt;
  }
}

void WindowShell::Rescale(UINT dpi) {
  // Kept until every control has been given the new font, since controls still draw with it until
  // then.
  const HFONT old_font = font_;
  dpi_ = dpi;
  font_ = CreateGuiFont(dpi_);
  MoveControl(keep_on_top_, kKeepOnTopPlace, dpi_, font_);
  MoveControl(database_place_, kDatabasePlace, dpi_, font_);
  MoveControl(query_button_, kQueryPlace, dpi_, font_);
  MoveControl(result_list_->Handle(), kResultsPlace, dpi_, font_);
  // Moving the list does not resize its columns, so they are scaled separately.
  result_list_->ScaleColumns(dpi_);
  MoveControl(search_box_->Handle(), kSearchPlace, dpi_, font_);
  // No control draws with it any more.
  DeleteObject(old_font);
}

void WindowShell::CreateControls() {
  // The dpi of the monitor the window was created on; later changes come through WM_DPICHANGED.
  dpi_ = WindowDpi(window_);
  font_ = CreateGuiFont(dpi_);
  // In tab and stacking order.
  keep_on_top_ = CreateChild(window_, L"BUTTON", L"勾选置顶",
                             WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX | BS_LEFT | BS_VCENTER,
                             Scale(kKeepOnTopPlace, dpi_), kKeepOnTopId, font_);
  // The database component's place among the controls: never shown, never focused.
  database_place_ =
      CreateChild(window_, L"STATIC", L"", 0, Scale(kDatabasePlace, dpi_), kDatabaseId, font_);
  // A plain push button: Enter never clicks it.
  query_button_ = CreateChild(window_, L"BUTTON", L"查询", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON,
                              Scale(kQueryPlace, dpi_), kQueryId, font_);
  result_list_ =
      std::make_unique<ResultList>(window_, kResultsId, Scale(kResultsPlace, dpi_), font_, dpi_);
  search_box_ =
      std::make_unique<win32::SearchBox>(window_, kSearchId, Scale(kSearchPlace, dpi_), font_);
}

void WindowShell::Show() {
  ShowWindow(window_, SW_SHOW);
  SetFocus(search_box_->Handle());
}

bool WindowShell::PreTranslate(const MSG& message) {
  // Only key-downs for this window or one of its children are taken; everything else goes the
  // normal way.
  if (message.message != WM_KEYDOWN || (message.hwnd != window_ && !IsChild(window_, message.hwnd)))
    return false;
  // With Ctrl, Shift or Alt held, Esc goes to the control instead.
  if (message.wParam == VK_ESCAPE && !ModifierDown()) {
    DestroyWindow(window_);  // as the close button does
    return true;
  }
  // Ctrl+Tab is left to the focused control; Shift+Tab goes backwards.
  if (message.wParam == VK_TAB && !(GetKeyState(VK_CONTROL) & 0x8000)) {
    const bool backwards = GetKeyState(VK_SHIFT) & 0x8000;
    HWND next = GetNextDlgTabItem(window_, GetFocus(), backwards);
    // As in a dialog, tabbing into the search box selects all its text.
    if (next == search_box_->Handle()) SendMessageW(next, EM_SETSEL, 0, -1);
    // GetNextDlgTabItem gives null when there is no tab stop to go to; the key is still taken.
    if (next) SetFocus(next);
    return true;
  }
  return false;
}

LRESULT WindowShell::OnMessage(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_CREATE:
      CreateControls();
      return 0;
    case WM_CTLCOLORSTATIC:
      // The check box asks its parent for colours through this message; the result is red text on
      // the button face, with a matching brush.
      if (reinterpret_cast<HWND>(lparam) == keep_on_top_) {
        auto* dc = reinterpret_cast<HDC>(wparam);
        SetTextColor(dc, kKeepOnTopColour);
        SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
        return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
      }
      break;
    case WM_DESTROY:
      // Workers may go on filling the store; the list is gone for them.
      result_list_->Detach();
      // Posts WM_QUIT, which ends RunMessageLoop.
      PostQuitMessage(0);
      return 0;
    default:
      break;
  }
  return DefWindowProcW(window_, message, wparam, lparam);
}

void RunMessageLoop(WindowShell& window) {
  MSG message;
  // GetMessageW gives 0 for WM_QUIT and -1 on failure, and both end the loop.
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    // A message PreTranslate took is neither translated nor dispatched.
    if (window.PreTranslate(message)) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

}  // namespace win32
