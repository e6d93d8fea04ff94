#pragma once
// The result list: a two-column grid of codes and names with one selectable
// row, reporting left and right clicks once the view has updated its selection.
#include <optional>

#include <QPalette>
#include <QTableView>

namespace ui {

class ResultView : public QTableView {
  Q_OBJECT

 public:
  static constexpr int kCodeColumnWidth = 100;
  static constexpr int kNameColumnWidth = 280;

  explicit ResultView(QWidget* parent);

  void setModel(QAbstractItemModel* model) override;
  // The selected row, if any.
  std::optional<int> SelectedRow() const;

 signals:
  void LeftClicked();
  void RightClicked();

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  void ShowSelection(bool shown);

  QPalette focused_palette_;
};

}  // namespace ui
