#include "ui/mainwindow.h"

#include <chrono>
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

#include "lookup/result_store.h"
#include "lookup/worker.h"
#include "ui/clipboard_copy.h"
#include "ui/database_component.h"
#include "ui/gate.h"
#include "ui/qt_text.h"
#include "ui/result_model.h"
#include "ui/result_view.h"
#include "ui/search_box.h"

namespace ui {
namespace {

// How long the start-up load waits for the window's first frame at most.
constexpr std::chrono::milliseconds kFirstFrameWait{1000};

// Reads the search box afresh on every call; window's thread only.
class SearchBoxText final : public lookup::SearchTextSource {
 public:
  explicit SearchBoxText(const QLineEdit& box) : box_(box) {}
  text::Text SearchText() override { return FromQString(box_.text()); }

 private:
  const QLineEdit& box_;
};

}  // namespace

MainWindow::MainWindow(text::Text database_path)
    : database_path_(std::move(database_path)),
      running_workers_(std::make_shared<std::atomic<int>>(0)),
      first_frame_(std::make_shared<Gate>()) {
  connect(KeepOnTopBox(), &QCheckBox::clicked, this, &MainWindow::KeepOnTopClicked);
  connect(QueryButton(), &QPushButton::clicked, this, &MainWindow::QueryClicked);
  connect(ResultList(), &ResultView::LeftClicked, this,
          [this] { CopySelectedCell(lookup::kCodeColumn); });
  connect(ResultList(), &ResultView::RightClicked, this,
          [this] { CopySelectedCell(lookup::kNameColumn); });
  connect(SearchBox(), &SearchBox::KeyDown, this, &MainWindow::SearchKeyDown);

  // Esc without modifiers, from any control, is the close button.
  auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  escape->setContext(Qt::WindowShortcut);
  connect(escape, &QShortcut::activated, this, &QWidget::close);
}

MainWindow::~MainWindow() {
  // A window that goes has no first frame to wait for: its load ends now.
  first_frame_->Open();
  Database()->Database()->CloseDatabase();
}

void MainWindow::Created() {
  if (!Database()->Database()->OpenAccessFile(database_path_, true, true)) {
    // For whoever started the program from a terminal: why, before the box.
    std::fprintf(stderr, "zelvaro: cannot open %s: %s\n", text::ToUtf8(database_path_).c_str(),
                 text::ToUtf8(Database()->Database()->LastError()).c_str());
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("信息："),
                    QStringLiteral("打开数据库失败！"), QMessageBox::Ok);
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
    QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
  }
  // The load waits until the window's first frame is out, or for a while at
  // most should the window not be drawn at all: a load reading meanwhile
  // takes processor time that frame needs, and its rows would only be drawn
  // in the next one anyway.
  StartWorkerRun([first_frame = first_frame_](codedb::CodeDatabase& db, lookup::ResultSink& sink) {
    first_frame->Wait(kFirstFrameWait);
    lookup::LoadAll(db, sink);
  });
}

bool MainWindow::LoadWaitsForFirstFrame() const { return first_frame_->HasWaiter(); }

void MainWindow::paintEvent(QPaintEvent* event) {
  QWidget::paintEvent(event);
  if (!painted_) {
    painted_ = true;
    // Once this frame is out.
    QTimer::singleShot(0, this, [first_frame = first_frame_] { first_frame->Open(); });
  }
}

void MainWindow::closeEvent(QCloseEvent* event) {
  first_frame_->Open();
  Database()->Database()->CloseDatabase();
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
  auto sink = Results()->Store()->BeginRun();
  SearchBoxText source(*SearchBox());
  lookup::Search(*Database()->Database(), *sink, source);
}

void MainWindow::QueryClicked() {
  text::Text text = FromQString(SearchBox()->text());
  StartWorkerRun([text = std::move(text)](codedb::CodeDatabase& db, lookup::ResultSink& sink) {
    lookup::FixedSearchText source(text);
    lookup::Search(db, sink, source);
  });
}

void MainWindow::CopySelectedCell(int column) {
  const std::optional<int> row = ResultList()->SelectedRow();
  CopyToClipboard(row ? Results()->CellText(*row, column) : text::Text());
}

void MainWindow::StartWorkerRun(lookup::LoaderJob routine) {
  running_workers_->fetch_add(1);
  const bool started = lookup::StartRun(Database()->Database(), Results()->Store(),
                                        [routine = std::move(routine), running = running_workers_](
                                            codedb::CodeDatabase& db, lookup::ResultSink& sink) {
                                          routine(db, sink);
                                          running->fetch_sub(1);
                                        });
  if (!started) running_workers_->fetch_sub(1);
}

}  // namespace ui
