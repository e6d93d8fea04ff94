#include "ui/mainwindow.h"

#include <cstdio>
#include <utility>

#include <QCheckBox>
#include <QCloseEvent>
#include <QKeySequence>
#include <QMessageBox>
#include <QMetaObject>
#include <QPushButton>
#include <QShortcut>
#include <QTimer>
#include <QWindow>

#include "ui/clipboard_copy.h"
#include "ui/qt_text.h"
#include "ui/result_model.h"
#include "ui/result_view.h"
#include "ui/search_box.h"

namespace ui {

MainWindow::MainWindow(text::Text database_path)
    : lookup_(std::move(database_path), Results()->Store()) {
  connect(KeepOnTopBox(), &QCheckBox::clicked, this, &MainWindow::KeepOnTopClicked);
  connect(QueryButton(), &QPushButton::clicked, this, &MainWindow::QueryClicked);
  connect(ResultList(), &ResultView::LeftClicked, this,
          [this] { CopySelectedCell(lookup::kCodeColumn); });
  connect(ResultList(), &ResultView::RightClicked, this,
          [this] { CopySelectedCell(lookup::kNameColumn); });
  connect(SearchBox(), &SearchBox::KeyDown, this, &MainWindow::SearchKeyDown);
  // A list cut short by a failing driver must not look whole: the caption says so.
  connect(Results(), &ResultModel::RunOutcomeShown, this, [this](lookup::RunOutcome outcome) {
    setWindowTitle(ToQString(lookup::WindowCaption(outcome)));
  });

  // Esc without modifiers, from any control, is the close button.
  auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  escape->setContext(Qt::WindowShortcut);
  connect(escape, &QShortcut::activated, this, &QWidget::close);
}

void MainWindow::Created() {
  if (!lookup_.Opened()) {
    // For whoever started the program from a terminal: why, before the box.
    std::fprintf(stderr, "zelvaro: %s\n", text::ToUtf8(lookup_.OpenFailure()).c_str());
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("信息："),
                    QStringLiteral("打开数据库失败！"), QMessageBox::Ok);
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
    QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
  }
  lookup_.StartStartupLoad();
}

void MainWindow::paintEvent(QPaintEvent* event) {
  QWidget::paintEvent(event);
  if (!painted_) {
    painted_ = true;
    // Once this frame is out.
    QTimer::singleShot(0, this, [this] { lookup_.FirstFrameOut(); });
  }
}

void MainWindow::closeEvent(QCloseEvent* event) {
  lookup_.Close();
  QWidget::closeEvent(event);
}

void MainWindow::KeepOnTopClicked() {
  const bool on_top = KeepOnTopBox()->isChecked();
  // On the native window, so the widget is not re-created, hidden or moved.
  if (QWindow* window = windowHandle()) window->setFlag(Qt::WindowStaysOnTopHint, on_top);
}

void MainWindow::SearchKeyDown(int key, Qt::KeyboardModifiers) {
  if (key != Qt::Key_Return && key != Qt::Key_Enter) return;
  // On the window's thread, and finished before the key reaches the box: what
  // is typed after Enter waits until the list holds that search's rows, so the
  // keystrokes of a fast typist never race a search they started.
  lookup_.SearchHere(*SearchBox());
}

void MainWindow::QueryClicked() { lookup_.SearchOnWorker(SearchBox()->SearchText()); }

void MainWindow::CopySelectedCell(int column) {
  CopyToClipboard(lookup_.CopyText(Results()->Shown(), ResultList()->SelectedRow(), column));
}

}  // namespace ui
