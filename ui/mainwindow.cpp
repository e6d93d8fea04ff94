#include "ui/mainwindow.h"

#include <cstdio>
#include <utility>

#include <QCheckBox>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeySequence>
#include <QMessageBox>
#include <QMetaObject>
#include <QPalette>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QTimer>
#include <QWindow>

#include "lookup/result_store.h"
#include "lookup/worker.h"
#include "ui/app_icon.h"
#include "ui/clipboard_copy.h"
#include "ui/database_component.h"
#include "ui/qt_text.h"
#include "ui/result_model.h"
#include "ui/result_view.h"
#include "ui/search_box.h"

namespace ui {
namespace {

// The window's outer size on the platform the placement rule was made for.
constexpr int kPlacementWidth = 408;
constexpr int kPlacementHeight = 301;

// How long the start-up rows wait for the window's first frame at most.
constexpr int kFirstFrameWaitMs = 1000;

// Reads the search box afresh on every call; window's thread only.
class SearchBoxText final : public lookup::SearchTextSource {
 public:
  explicit SearchBoxText(const QLineEdit& box) : box_(box) {}
  text::Text SearchText() override { return FromQString(box_.text()); }

 private:
  const QLineEdit& box_;
};

// What a worker run holds on to; members go in reverse order, the sink before its store.
struct WorkerRun {
  std::shared_ptr<codedb::CodeDatabase> database;
  std::shared_ptr<lookup::ResultStore> store;
  std::unique_ptr<lookup::ResultSink> sink;
};

}  // namespace

MainWindow::MainWindow(text::Text database_path)
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                           Qt::WindowCloseButtonHint),
      database_path_(std::move(database_path)),
      running_workers_(std::make_shared<std::atomic<int>>(0)) {
  setWindowTitle(QStringLiteral("Zelvaro"));
  setWindowIcon(AppIcon());
  setFixedSize(kClientWidth, kClientHeight);
  setBackgroundRole(QPalette::Button);
  setAutoFillBackground(true);
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->geometry();
    move((area.width() - kPlacementWidth) / 2, (area.height() - kPlacementHeight) / 2);
  }

  // Created in tab and stacking order.
  keep_on_top_ = new QCheckBox(QStringLiteral("勾选置顶"), this);
  keep_on_top_->setObjectName(QStringLiteral("keepOnTop"));
  keep_on_top_->setGeometry(328, 23, 80, 24);
  keep_on_top_->setFocusPolicy(Qt::StrongFocus);
  QPalette red = keep_on_top_->palette();
  red.setColor(QPalette::WindowText, QColor(255, 0, 0));
  red.setColor(QPalette::ButtonText, QColor(255, 0, 0));
  keep_on_top_->setPalette(red);
  connect(keep_on_top_, &QCheckBox::clicked, this, &MainWindow::KeepOnTopClicked);

  database_ = new DatabaseComponent(this);
  database_->setObjectName(QStringLiteral("database"));

  query_button_ = new QPushButton(QStringLiteral("查询"), this);
  query_button_->setObjectName(QStringLiteral("query"));
  query_button_->setGeometry(249, 16, 72, 32);
  query_button_->setAutoDefault(false);
  query_button_->setDefault(false);
  query_button_->setFocusPolicy(Qt::StrongFocus);
  connect(query_button_, &QPushButton::clicked, this, &MainWindow::QueryClicked);

  model_ = new ResultModel(this);
  result_list_ = new ResultView(this);
  result_list_->setObjectName(QStringLiteral("results"));
  result_list_->setModel(model_);
  result_list_->setGeometry(-2, 64, 404, 208);
  connect(result_list_, &ResultView::LeftClicked, this,
          [this] { CopySelectedCell(lookup::kCodeColumn); });
  connect(result_list_, &ResultView::RightClicked, this,
          [this] { CopySelectedCell(lookup::kNameColumn); });

  search_box_ = new ui::SearchBox(this);
  search_box_->setObjectName(QStringLiteral("search"));
  search_box_->setGeometry(9, 16, 232, 32);
  connect(search_box_, &SearchBox::KeyDown, this, &MainWindow::SearchKeyDown);

  setTabOrder(keep_on_top_, query_button_);
  setTabOrder(query_button_, result_list_);
  setTabOrder(result_list_, search_box_);
  search_box_->setFocus();

  // Esc without modifiers, from any control, is the close button.
  auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  escape->setContext(Qt::WindowShortcut);
  connect(escape, &QShortcut::activated, this, &QWidget::close);
}

MainWindow::~MainWindow() { database_->Database()->CloseDatabase(); }

void MainWindow::Created() {
  if (!database_->Database()->OpenAccessFile(database_path_, true, true)) {
    // For whoever started the program from a terminal: why, before the box.
    std::fprintf(stderr, "zelvaro: cannot open %s: %s\n", text::ToUtf8(database_path_).c_str(),
                 text::ToUtf8(database_->Database()->LastError()).c_str());
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("信息："),
                    QStringLiteral("打开数据库失败！"), QMessageBox::Ok);
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
    QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
  }
  // The first frame is drawn while the load runs; its rows wait for the next
  // one, or for a while at most should the window not be drawn at all.
  model_->Hold();
  QTimer::singleShot(kFirstFrameWaitMs, model_, &ResultModel::Release);
  StartWorkerRun(
      [](codedb::CodeDatabase& db, lookup::ResultSink& sink) { lookup::LoadAll(db, sink); });
}

void MainWindow::paintEvent(QPaintEvent* event) {
  QWidget::paintEvent(event);
  if (!painted_) {
    painted_ = true;
    // Once this frame is out.
    QTimer::singleShot(0, model_, &ResultModel::Release);
  }
}

void MainWindow::closeEvent(QCloseEvent* event) {
  database_->Database()->CloseDatabase();
  QWidget::closeEvent(event);
}

void MainWindow::KeepOnTopClicked() {
  const bool on_top = keep_on_top_->isChecked();
  // On the native window, so the widget is not re-created, hidden or moved.
  if (QWindow* window = windowHandle()) window->setFlag(Qt::WindowStaysOnTopHint, on_top);
}

void MainWindow::SearchKeyDown(int key, Qt::KeyboardModifiers) {
  if (key != Qt::Key_Return && key != Qt::Key_Enter) return;
  // On the window's thread, and finished before the key reaches the box: what
  // is typed after Enter waits until the list holds that search's rows, so the
  // keystrokes of a fast typist never race a search they started.
  auto sink = model_->Store()->BeginRun();
  SearchBoxText source(*search_box_);
  lookup::Search(*database_->Database(), *sink, source);
}

void MainWindow::QueryClicked() {
  text::Text text = FromQString(search_box_->text());
  StartWorkerRun([text = std::move(text)](codedb::CodeDatabase& db, lookup::ResultSink& sink) {
    lookup::FixedSearchText source(text);
    lookup::Search(db, sink, source);
  });
}

void MainWindow::CopySelectedCell(int column) {
  const std::optional<int> row = result_list_->SelectedRow();
  CopyToClipboard(row ? model_->CellText(*row, column) : text::Text());
}

void MainWindow::StartWorkerRun(Routine routine) {
  // Begun here, on the window's thread, so the newest trigger owns the list.
  auto run = std::make_shared<WorkerRun>(
      WorkerRun{database_->Database(), model_->Store(), model_->Store()->BeginRun()});
  running_workers_->fetch_add(1);
  const bool started = lookup::StartWorker(
      [run = std::move(run), routine = std::move(routine), running = running_workers_] {
        routine(*run->database, *run->sink);
        running->fetch_sub(1);
      });
  if (!started) running_workers_->fetch_sub(1);
}

}  // namespace ui
