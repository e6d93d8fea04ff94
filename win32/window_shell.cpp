#include "win32/window_shell.h"

#include <commctrl.h>

namespace win32 {
namespace {

constexpr wchar_t kWindowClass[] = L"ZelvaroMainWindow";
constexpr DWORD kWindowStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;

enum ControlId : int { kKeepOnTopId = 1001, kDatabaseId, kQueryId, kResultsId, kSearchId };

// The icon resource, as zelvaro.rc names it.
constexpr int kIconResource = 1;

RECT Place(int left, int top, int width, int height) {
  return RECT{left, top, left + width, top + height};
}

HWND CreateChild(HWND parent, const wchar_t* window_class, const wchar_t* caption, DWORD style,
                 const RECT& place, int id, HFONT font) {
  HWND child = CreateWindowExW(0, window_class, caption, WS_CHILD | style, place.left, place.top,
                               place.right - place.left, place.bottom - place.top, parent,
                               reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                               GetModuleHandleW(nullptr), nullptr);
  SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  return child;
}

void RegisterWindowClass(WNDPROC procedure) {
  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof window_class;
  window_class.lpfnWndProc = procedure;
  window_class.hInstance = GetModuleHandleW(nullptr);
  window_class.hCursor = LoadCursorW(nullptr, IDC_ARROW);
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
  return (GetKeyState(VK_CONTROL) & 0x8000) || (GetKeyState(VK_SHIFT) & 0x8000) ||
         (GetKeyState(VK_MENU) & 0x8000);
}

}  // namespace

WindowShell::WindowShell() {
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_LISTVIEW_CLASSES | ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&controls);
  RegisterWindowClass(WindowProc);
  font_ = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
  const int left = (GetSystemMetrics(SM_CXSCREEN) - kWidth) / 2;
  const int top = (GetSystemMetrics(SM_CYSCREEN) - kHeight) / 2;
  CreateWindowExW(0, kWindowClass, L"Zelvaro", kWindowStyle, left, top, kWidth, kHeight, nullptr,
                  nullptr, GetModuleHandleW(nullptr), this);
  // The size asked for at creation can be adjusted by the system; this one holds.
  SetWindowPos(window_, nullptr, 0, 0, kWidth, kHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

LRESULT CALLBACK WindowShell::WindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_NCCREATE) {
    auto* self =
        static_cast<WindowShell*>(reinterpret_cast<CREATESTRUCTW*>(lparam)->lpCreateParams);
    self->window_ = window;
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  }
  auto* self = reinterpret_cast<WindowShell*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (!self) return DefWindowProcW(window, message, wparam, lparam);
  if (self->result_list_ && self->result_list_->HandleMessage(message, wparam, lparam)) return 0;
  return self->OnMessage(message, wparam, lparam);
}

void WindowShell::CreateControls() {
  // In tab and stacking order.
  keep_on_top_ = CreateChild(window_, L"BUTTON", L"勾选置顶",
                             WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX | BS_LEFT | BS_VCENTER,
                             Place(328, 23, 80, 24), kKeepOnTopId, font_);
  // The database component's place among the controls: never shown, never focused.
  CreateChild(window_, L"STATIC", L"", 0, Place(200, 40, 26, 26), kDatabaseId, font_);
  // A plain push button: Enter never clicks it.
  query_button_ = CreateChild(window_, L"BUTTON", L"查询", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON,
                              Place(249, 16, 72, 32), kQueryId, font_);
  result_list_ = std::make_unique<ResultList>(window_, kResultsId, Place(-2, 64, 404, 208), font_);
  search_box_ =
      std::make_unique<win32::SearchBox>(window_, kSearchId, Place(9, 16, 232, 32), font_);
}

void WindowShell::Show() {
  ShowWindow(window_, SW_SHOW);
  SetFocus(search_box_->Handle());
}

bool WindowShell::PreTranslate(const MSG& message) {
  if (message.message != WM_KEYDOWN || (message.hwnd != window_ && !IsChild(window_, message.hwnd)))
    return false;
  if (message.wParam == VK_ESCAPE && !ModifierDown()) {
    DestroyWindow(window_);  // as the close button does
    return true;
  }
  if (message.wParam == VK_TAB && !(GetKeyState(VK_CONTROL) & 0x8000)) {
    const bool backwards = GetKeyState(VK_SHIFT) & 0x8000;
    HWND next = GetNextDlgTabItem(window_, GetFocus(), backwards);
    if (next == search_box_->Handle()) SendMessageW(next, EM_SETSEL, 0, -1);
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
      if (reinterpret_cast<HWND>(lparam) == keep_on_top_) {
        auto* dc = reinterpret_cast<HDC>(wparam);
        SetTextColor(dc, RGB(255, 0, 0));
        SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
        return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
      }
      break;
    case WM_DESTROY:
      // Workers may go on filling the store; the list is gone for them.
      result_list_->Detach();
      PostQuitMessage(0);
      return 0;
    default:
      break;
  }
  return DefWindowProcW(window_, message, wparam, lparam);
}

void RunMessageLoop(WindowShell& window) {
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    if (window.PreTranslate(message)) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

}  // namespace win32
