#pragma once
// The program's one window: a search box, a query button, a keep-on-top box
// and the result list of codes and names, each doing its job.
#include <atomic>
#include <functional>
#include <memory>

#include "codedb/codedb.h"
#include "lookup/loader.h"
#include "lookup/worker.h"
#include "text/text.h"
#include "ui/window_shell.h"

namespace ui {

class Gate;

class MainWindow : public WindowShell {
  Q_OBJECT

 public:
  // The shell, hidden, with its controls wired to what they do; opens nothing yet.
  explicit MainWindow(text::Text database_path);
  ~MainWindow() override;

  // The "created" step: opens the code database, telling the user and closing
  // the window once the event loop runs when it cannot, then loads every code.
  void Created();

  // Worker runs that have not finished yet.
  int RunningWorkers() const { return running_workers_->load(); }
  // Whether the start-up load waits for the window's first frame now.
  bool LoadWaitsForFirstFrame() const;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void KeepOnTopClicked();
  void SearchKeyDown(int key, Qt::KeyboardModifiers modifiers);
  void QueryClicked();
  void CopySelectedCell(int column);
  void StartWorkerRun(lookup::LoaderJob routine);

  text::Text database_path_;
  std::shared_ptr<std::atomic<int>> running_workers_;
  // Opens once the first frame is out; shared with the start-up load.
  std::shared_ptr<Gate> first_frame_;
  bool painted_ = false;
};

}  // namespace ui
