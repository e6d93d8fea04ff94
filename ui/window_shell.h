#pragma once
// The main window as it looks: frame, caption, icon, size, place, font and the
// controls with their captions, in tab and stacking order, the list empty.
// Nothing behind it: no database is opened and no control does anything yet;
// MainWindow adds that. Built on its own it shows what the toolkit alone costs.
#include <QWidget>

class QCheckBox;
class QPushButton;

namespace ui {

class ResultModel;
class ResultView;
class SearchBox;

class WindowShell : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kClientWidth = 402;
  static constexpr int kClientHeight = 272;

  // Builds the window and its controls, hidden, placed in the middle of the screen.
  WindowShell();

  QCheckBox* KeepOnTopBox() const { return keep_on_top_; }
  QPushButton* QueryButton() const { return query_button_; }
  ResultView* ResultList() const { return result_list_; }
  ResultModel* Results() const { return model_; }
  ui::SearchBox* SearchBox() const { return search_box_; }

 private:
  QCheckBox* keep_on_top_ = nullptr;
  QPushButton* query_button_ = nullptr;
  ResultModel* model_ = nullptr;
  ResultView* result_list_ = nullptr;
  ui::SearchBox* search_box_ = nullptr;
};

}  // namespace ui
