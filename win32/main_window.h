#pragma once
// The program's one window: a search box, a query button, a keep-on-top box
// and the result list of codes and names, drawn by the Windows API directly.
#include <windows.h>

#include "lookup/code_lookup.h"
#include "text/text.h"
#include "win32/window_shell.h"

namespace win32 {

class MainWindow : public WindowShell {
 public:
  // The shell, hidden, with its controls wired to what they do, over the code
  // table at database_path, which its lookup opens now.
  explicit MainWindow(text::Text database_path);

  // The "created" step: tells the user when the code table could not be
  // opened, and queues the window's destruction; then starts the load of
  // every code, which waits for the window's first frame.
  void Created();

  const lookup::CodeLookup& Lookup() const { return lookup_; }

 protected:
  LRESULT OnMessage(UINT message, WPARAM wparam, LPARAM lparam) override;

 private:
  void KeepOnTopClicked();
  void SearchKeyDown(WPARAM key);
  void QueryClicked();
  void CopySelectedCell(int column);

  lookup::CodeLookup lookup_;
  bool painted_ = false;
};

}  // namespace win32
