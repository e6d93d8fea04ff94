#pragma once
// The main window as it looks: frame, caption, icon, size, place, font and the
// controls with their captions, in tab and stacking order, the list empty, Esc
// and Tab for the whole window. Nothing behind it: no database is opened and
// no control does anything yet; MainWindow adds that. Built on its own it
// shows what the toolkit alone costs.
#include <windows.h>

#include <memory>
#include <optional>

#include "win32/result_list.h"
#include "win32/search_box.h"

namespace win32 {

class WindowShell {
 public:
  // The outer size at 96 dpi, frame and caption included. At another dpi the
  // client area and every control are scaled by dpi / 96, and the frame is
  // the system's for that dpi.
  static constexpr int kWidth = 408;
  static constexpr int kHeight = 301;

  // Builds the window and its controls, hidden, in the middle of the screen,
  // for the dpi it is shown at.
  WindowShell();
  virtual ~WindowShell();
  WindowShell(const WindowShell&) = delete;
  WindowShell& operator=(const WindowShell&) = delete;

  HWND Handle() const { return window_; }
  HWND KeepOnTopBox() const { return keep_on_top_; }
  HWND QueryButton() const { return query_button_; }
  ResultList& Results() const { return *result_list_; }
  win32::SearchBox& SearchBox() const { return *search_box_; }

  // Shows the window with the focus in the search box.
  void Show();

  // Esc and Tab for the whole window, which is no dialog; the message loop
  // offers it every message first. True when the message was taken.
  bool PreTranslate(const MSG& message);

 protected:
  // The window's messages that the result list did not take. The shell
  // builds the controls, colours the keep-on-top box and ends the message
  // loop when the window goes; anything else goes to the system's default.
  virtual LRESULT OnMessage(UINT message, WPARAM wparam, LPARAM lparam);

 private:
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  void CreateControls();
  // The messages that keep the look, whatever a subclass does with the rest:
  // the keep-on-top box's colour and the scale for a changed dpi. Their
  // result, or nullopt for any other message.
  std::optional<LRESULT> LookMessage(UINT message, WPARAM wparam, LPARAM lparam);
  // The controls, their font and the list's columns made for `dpi`.
  void Rescale(UINT dpi);

  HWND window_ = nullptr;
  UINT dpi_ = 0;
  HFONT font_ = nullptr;  // the default GUI font made for dpi_, owned
  HWND keep_on_top_ = nullptr;
  HWND database_place_ = nullptr;
  HWND query_button_ = nullptr;
  std::unique_ptr<ResultList> result_list_;
  std::unique_ptr<win32::SearchBox> search_box_;
};

// Runs the message loop until the window has gone, offering each message to
// the window's PreTranslate first.
void RunMessageLoop(WindowShell& window);

}  // namespace win32
