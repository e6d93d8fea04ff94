#include "ui/result_view.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMouseEvent>

namespace ui {

ResultView::ResultView(QWidget* parent) : QTableView(parent) {
  setSelectionMode(QAbstractItemView::SingleSelection);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setShowGrid(true);
  setSortingEnabled(false);
  setCornerButtonEnabled(false);
  setWordWrap(false);
  setTabKeyNavigation(false);  // Tab leaves the list like every other control
  setFocusPolicy(Qt::StrongFocus);
  setMouseTracking(false);
  viewport()->setAttribute(Qt::WA_Hover, false);

  QPalette colours = palette();
  for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    colours.setColor(group, QPalette::Base, Qt::white);
    colours.setColor(group, QPalette::Text, Qt::black);
  }
  setPalette(colours);
  focused_palette_ = colours;
  ShowSelection(false);

  verticalHeader()->hide();
  // A fixed, uniform row height keeps a million rows cheap to lay out.
  verticalHeader()->setMinimumSectionSize(1);
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);

  QHeaderView* header = horizontalHeader();
  header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  header->setHighlightSections(false);
  header->setSortIndicatorShown(false);
  // Pressable like buttons, but nothing is connected to a press.
  header->setSectionsClickable(true);
  header->setStretchLastSection(false);
}

void ResultView::setModel(QAbstractItemModel* model) {
  QTableView::setModel(model);
  horizontalHeader()->resizeSection(0, kCodeColumnWidth);
  horizontalHeader()->resizeSection(1, kNameColumnWidth);
}

std::optional<int> ResultView::SelectedRow() const {
  if (!selectionModel()) return std::nullopt;
  const QModelIndexList rows = selectionModel()->selectedRows();
  if (rows.isEmpty()) return std::nullopt;
  return rows.first().row();
}

void ResultView::mouseReleaseEvent(QMouseEvent* event) {
  const Qt::MouseButton button = event->button();
  QTableView::mouseReleaseEvent(event);
  // Reported after the view's own handling, so the selection is final.
  if (button == Qt::LeftButton) emit LeftClicked();
  if (button == Qt::RightButton) emit RightClicked();
}

void ResultView::focusInEvent(QFocusEvent* event) {
  ShowSelection(true);
  QTableView::focusInEvent(event);
}

void ResultView::focusOutEvent(QFocusEvent* event) {
  ShowSelection(false);
  QTableView::focusOutEvent(event);
}

// The selected row is only highlighted while the list has the focus.
void ResultView::ShowSelection(bool shown) {
  QPalette colours = focused_palette_;
  if (!shown) {
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
      colours.setBrush(group, QPalette::Highlight, colours.brush(group, QPalette::Base));
      colours.setBrush(group, QPalette::HighlightedText, colours.brush(group, QPalette::Text));
    }
  }
  setPalette(colours);
}

}  // namespace ui
