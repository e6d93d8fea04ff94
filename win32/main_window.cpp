#include "win32/main_window.h"

#include <commctrl.h>

#include <utility>

#include "lookup/result_store.h"
#include "lookup/worker.h"
#include "win32/clipboard_copy.h"
#include "win32/end_process.h"
#include "win32/messages.h"
#include "win32/runtime_error_box.h"

namespace win32 {
namespace {

constexpr wchar_t kWindowClass[] = L"ZelvaroMainWindow";
constexpr DWORD kWindowStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;

// How long the start-up rows wait for the window's first frame at most.
constexpr UINT kFirstFrameWaitMs = 1000;

enum ControlId : int { kKeepOnTopId = 1001, kDatabaseId, kQueryId, kResultsId, kSearchId };

// The icon resource, as zelvaro.rc names it.
constexpr int kIconResource = 1;

// Reads the search box afresh on every call; window's thread only.
class SearchBoxText final : public lookup::SearchTextSource {
 public:
  explicit SearchBoxText(const SearchBox& box) : box_(box) {}
  text::Text SearchText() override { return box_.Text(); }

 private:
  const SearchBox& box_;
};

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

MainWindow::MainWindow(text::Text database_path)
    : database_path_(std::move(database_path)),
      database_(std::make_shared<codedb::CodeDatabase>()) {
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
  InstallRuntimeErrorBox(window_);
}

LRESULT CALLBACK MainWindow::WindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_NCCREATE) {
    auto* self = static_cast<MainWindow*>(reinterpret_cast<CREATESTRUCTW*>(lparam)->lpCreateParams);
    self->window_ = window;
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  }
  auto* self = reinterpret_cast<MainWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  return self ? self->Handle(message, wparam, lparam)
              : DefWindowProcW(window, message, wparam, lparam);
}

void MainWindow::CreateControls() {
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
  search_box_ = std::make_unique<SearchBox>(window_, kSearchId, Place(9, 16, 232, 32), font_,
                                            [this](WPARAM key) { SearchKeyDown(key); });
}

void MainWindow::Created() {
  if (!database_->OpenAccessFile(database_path_, true, true)) {
    MessageBoxW(nullptr, L"打开数据库失败！", L"信息：", MB_OK | MB_TASKMODAL);
    PostMessageW(window_, kDestroyMessage, 0, 0);
  }
  // The first frame is drawn while the load runs; its rows wait for the next
  // one, or for a while at most should the window not be drawn at all.
  result_list_->Hold();
  SetTimer(window_, kFirstFrameWaitTimer, kFirstFrameWaitMs, nullptr);
  StartWorkerRun(
      [](codedb::CodeDatabase& db, lookup::ResultSink& sink) { lookup::LoadAll(db, sink); });
}

void MainWindow::Show() {
  ShowWindow(window_, SW_SHOW);
  SetFocus(search_box_->Handle());
}

bool MainWindow::PreTranslate(const MSG& message) {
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

LRESULT MainWindow::Handle(UINT message, WPARAM wparam, LPARAM lparam) {
  if (result_list_ && result_list_->HandleMessage(message, wparam, lparam)) return 0;
  switch (message) {
    case WM_CREATE:
      CreateControls();
      return 0;
    case WM_PAINT:
      if (!painted_) {
        painted_ = true;
        // Timers come after every pending paint: the rows follow this frame.
        SetTimer(window_, kFirstFrameTimer, 0, nullptr);
      }
      break;
    case WM_TIMER:
      if (wparam == kFirstFrameTimer || wparam == kFirstFrameWaitTimer) {
        KillTimer(window_, wparam);
        result_list_->Release();
        return 0;
      }
      break;
    case WM_COMMAND:
      if (HIWORD(wparam) == BN_CLICKED && LOWORD(wparam) == kKeepOnTopId) KeepOnTopClicked();
      if (HIWORD(wparam) == BN_CLICKED && LOWORD(wparam) == kQueryId) QueryClicked();
      return 0;
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lparam);
      if (header->hwndFrom == result_list_->Handle() && header->code == NM_CLICK)
        CopySelectedCell(lookup::kCodeColumn);
      if (header->hwndFrom == result_list_->Handle() && header->code == NM_RCLICK)
        CopySelectedCell(lookup::kNameColumn);
      return 0;
    }
    case WM_CTLCOLORSTATIC:
      if (reinterpret_cast<HWND>(lparam) == keep_on_top_) {
        auto* dc = reinterpret_cast<HDC>(wparam);
        SetTextColor(dc, RGB(255, 0, 0));
        SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
        return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
      }
      break;
    case kDestroyMessage:
      DestroyWindow(window_);
      return 0;
    case kRuntimeErrorEndMessage:
      EndProcess(kRuntimeErrorExitCode);
    case WM_DESTROY:
      // Workers may go on filling the store and reading; the list is gone for them.
      result_list_->Detach();
      database_->CloseDatabase();
      PostQuitMessage(0);
      return 0;
    default:
      break;
  }
  return DefWindowProcW(window_, message, wparam, lparam);
}

void MainWindow::KeepOnTopClicked() {
  const bool on_top = SendMessageW(keep_on_top_, BM_GETCHECK, 0, 0) == BST_CHECKED;
  SetWindowPos(window_, on_top ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void MainWindow::SearchKeyDown(WPARAM key) {
  if (key != VK_RETURN) return;
  // On the window's thread, and finished before the key reaches the box: what
  // is typed after Enter waits until the list holds that search's rows.
  auto sink = result_list_->Store()->BeginRun();
  SearchBoxText source(*search_box_);
  lookup::Search(*database_, *sink, source);
}

void MainWindow::QueryClicked() {
  text::Text text = search_box_->Text();
  StartWorkerRun([text = std::move(text)](codedb::CodeDatabase& db, lookup::ResultSink& sink) {
    lookup::FixedSearchText source(text);
    lookup::Search(db, sink, source);
  });
}

void MainWindow::CopySelectedCell(int column) {
  CopyToClipboard(result_list_->CellText(result_list_->SelectedRow(), column));
}

void MainWindow::StartWorkerRun(lookup::LoaderJob routine) {
  lookup::StartRun(database_, result_list_->Store(), std::move(routine));
}

}  // namespace win32
