#include "win32/main_window.h"

#include <commctrl.h>

#include <cstdio>
#include <utility>

#include "win32/clipboard_copy.h"
#include "win32/end_process.h"
#include "win32/messages.h"
#include "win32/runtime_error_box.h"
#include "win32/wide_text.h"

namespace win32 {

MainWindow::MainWindow(text::Text database_path)
    : lookup_(std::move(database_path), Results().Store()) {
  SearchBox().SetKeyDownHandler([this](WPARAM key) { SearchKeyDown(key); });
  // A list cut short by a failing driver must not look whole: the caption says so.
  Results().SetOutcomeHandler([this](lookup::RunOutcome outcome) {
    SetWindowTextW(Handle(), ToWide(lookup::WindowCaption(outcome)).c_str());
  });
  InstallRuntimeErrorBox(Handle());
}

void MainWindow::Created() {
  if (!lookup_.Opened()) {
    // Started from a command prompt, the program says why first.
    std::fprintf(stderr, "zelvaro: %s\n", lookup_.OpenFailure().c_str());
    MessageBoxW(nullptr, L"打开数据库失败！", L"信息：", MB_OK | MB_TASKMODAL);
    PostMessageW(Handle(), kDestroyMessage, 0, 0);
  }
  lookup_.StartStartupLoad();
}

LRESULT MainWindow::OnMessage(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_PAINT:
      if (!painted_) {
        painted_ = true;
        // Timers come after every pending paint: this one once the frame is out.
        SetTimer(Handle(), kFirstFrameTimer, 0, nullptr);
      }
      break;
    case WM_TIMER:
      if (wparam != kFirstFrameTimer) break;
      KillTimer(Handle(), kFirstFrameTimer);
      lookup_.FirstFrameOut();
      return 0;
    case WM_COMMAND:
      if (HIWORD(wparam) == BN_CLICKED && reinterpret_cast<HWND>(lparam) == KeepOnTopBox())
        KeepOnTopClicked();
      if (HIWORD(wparam) == BN_CLICKED && reinterpret_cast<HWND>(lparam) == QueryButton())
        QueryClicked();
      return 0;
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lparam);
      if (header->hwndFrom == Results().Handle() && header->code == NM_CLICK)
        CopySelectedCell(lookup::kCodeColumn);
      if (header->hwndFrom == Results().Handle() && header->code == NM_RCLICK)
        CopySelectedCell(lookup::kNameColumn);
      return 0;
    }
    case kDestroyMessage:
      DestroyWindow(Handle());
      return 0;
    case kRuntimeErrorEndMessage:
      EndProcess(kRuntimeErrorExitCode);
    case WM_DESTROY:
      lookup_.Close();
      break;
    default:
      break;
  }
  return WindowShell::OnMessage(message, wparam, lparam);
}

void MainWindow::KeepOnTopClicked() {
  const bool on_top = SendMessageW(KeepOnTopBox(), BM_GETCHECK, 0, 0) == BST_CHECKED;
  SetWindowPos(Handle(), on_top ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void MainWindow::SearchKeyDown(WPARAM key) {
  if (key != VK_RETURN) return;
  // On the window's thread, and finished before the key reaches the box: what
  // is typed after Enter waits until the list holds that search's rows.
  lookup_.SearchHere(SearchBox());
}

void MainWindow::QueryClicked() { lookup_.SearchOnWorker(SearchBox().SearchText()); }

void MainWindow::CopySelectedCell(int column) {
  CopyToClipboard(lookup_.CopyText(Results().Shown(), Results().SelectedRow(), column));
}

}  // namespace win32
