#pragma once
// The program's one window: a search box, a query button, a keep-on-top box
// and the result list of codes and names, drawn by the Windows API directly.
#include <windows.h>

#include <functional>
#include <memory>

#include "codedb/codedb.h"
#include "lookup/loader.h"
#include "lookup/worker.h"
#include "text/text.h"
#include "win32/result_list.h"
#include "win32/search_box.h"

namespace win32 {

class MainWindow {
 public:
  // The outer size, frame and caption included.
  static constexpr int kWidth = 408;
  static constexpr int kHeight = 301;

  // Builds the window and its controls, hidden, in the middle of the screen.
  explicit MainWindow(text::Text database_path);
  MainWindow(const MainWindow&) = delete;
  MainWindow& operator=(const MainWindow&) = delete;

  HWND Handle() const { return window_; }

  // The "created" step: opens the code database, telling the user and
  // queueing the window's destruction when it cannot, then loads every code.
  void Created();
  // Shows the window with the focus in the search box.
  void Show();

  // Esc and Tab for the whole window, which is no dialog; the message loop
  // offers it every message first. True when the message was taken.
  bool PreTranslate(const MSG& message);

 private:
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  LRESULT Handle(UINT message, WPARAM wparam, LPARAM lparam);
  void CreateControls();
  void KeepOnTopClicked();
  void SearchKeyDown(WPARAM key);
  void QueryClicked();
  void CopySelectedCell(int column);
  void StartWorkerRun(lookup::LoaderJob routine);
  void FirstFrameDrawn();

  text::Text database_path_;
  // Shared, so a worker still reading after the window is gone keeps it alive.
  std::shared_ptr<codedb::CodeDatabase> database_;
  HWND window_ = nullptr;
  HFONT font_ = nullptr;
  HWND keep_on_top_ = nullptr;
  HWND query_button_ = nullptr;
  std::unique_ptr<ResultList> result_list_;
  std::unique_ptr<SearchBox> search_box_;
  bool painted_ = false;
};

}  // namespace win32
