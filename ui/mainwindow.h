#pragma once
// The program's one window: a search box, a query button, a keep-on-top box
// and the result list of codes and names.
#include <atomic>
#include <functional>
#include <memory>

#include <QWidget>

#include "codedb/codedb.h"
#include "lookup/loader.h"
#include "text/text.h"

class QCheckBox;
class QPushButton;

namespace ui {

class DatabaseComponent;
class ResultModel;
class ResultView;
class SearchBox;

class MainWindow : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kClientWidth = 402;
  static constexpr int kClientHeight = 272;

  // Builds the window and its controls, hidden, placed in the middle of the screen.
  explicit MainWindow(text::Text database_path);
  ~MainWindow() override;

  // The "created" step: opens the code database, telling the user and closing
  // the window once the event loop runs when it cannot, then loads every code.
  void Created();

  QCheckBox* KeepOnTopBox() const { return keep_on_top_; }
  DatabaseComponent* Database() const { return database_; }
  QPushButton* QueryButton() const { return query_button_; }
  ResultView* ResultList() const { return result_list_; }
  ResultModel* Results() const { return model_; }
  ui::SearchBox* SearchBox() const { return search_box_; }
  // Worker runs that have not finished yet.
  int RunningWorkers() const { return running_workers_->load(); }

 protected:
  void closeEvent(QCloseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  using Routine = std::function<void(codedb::CodeDatabase&, lookup::ResultSink&)>;

  void KeepOnTopClicked();
  void SearchKeyDown(int key, Qt::KeyboardModifiers modifiers);
  void QueryClicked();
  void CopySelectedCell(int column);
  void StartWorkerRun(Routine routine);

  text::Text database_path_;
  std::shared_ptr<std::atomic<int>> running_workers_;
  QCheckBox* keep_on_top_ = nullptr;
  DatabaseComponent* database_ = nullptr;
  QPushButton* query_button_ = nullptr;
  ResultModel* model_ = nullptr;
  ResultView* result_list_ = nullptr;
  ui::SearchBox* search_box_ = nullptr;
  bool painted_ = false;
};

}  // namespace ui
