#pragma once
// The program's one window: a search box, a query button, a keep-on-top box
// and the result list of codes and names, each doing its job.
#include "lookup/code_lookup.h"
#include "text/text.h"
#include "ui/window_shell.h"

namespace ui {

class MainWindow : public WindowShell {
  Q_OBJECT

 public:
  // The shell, hidden, with its controls wired to what they do, over the code
  // table at database_path, which its lookup opens now.
  explicit MainWindow(text::Text database_path);

  // The "created" step: tells the user when the code table could not be
  // opened, and closes the window once the event loop runs; then starts the
  // load of every code, which waits for the window's first frame.
  void Created();

  const lookup::CodeLookup& Lookup() const { return lookup_; }

 protected:
  void closeEvent(QCloseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void KeepOnTopClicked();
  void SearchKeyDown(int key, Qt::KeyboardModifiers modifiers);
  void QueryClicked();
  void CopySelectedCell(int column);

  lookup::CodeLookup lookup_;
  bool painted_ = false;
};

}  // namespace ui
