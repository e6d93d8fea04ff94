// Our program's start-up as the window benchmark measures it: main()'s steps
// on TABLE.mdb, then, once ROWS rows are in the list, when the last one came,
// the window thread's longest stall from its first tick until then, and the
// peak memory of the program and of its driver host. With a search text, an
// Enter search and a button search follow, each once the one before is
// listed whole (SEARCH_ROWS rows).
//
// usage: zelvaro_window TABLE.mdb ROWS [SEARCH_TEXT SEARCH_ROWS]
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>

#include "bench/window_meters.h"
#include "codedb/codedb.h"
#include "text/text.h"
#include "ui/mainwindow.h"
#include "ui/qt_text.h"
#include "ui/result_model.h"
#include "ui/runtime_error_box.h"
#include "ui/search_box.h"

namespace {

struct Search {
  text::Text text;
  std::size_t rows = 0;
};

// Follows the list through the load and the searches, one after the other.
class Driver : public QObject {
 public:
  Driver(ui::MainWindow* window, std::size_t load_rows, std::optional<Search> search)
      : window_(window), load_rows_(load_rows), search_(std::move(search)), frame_(window) {
    ui::ResultModel* model = window_->Results();
    QObject::connect(model, &QAbstractItemModel::modelReset, this, [this] {
      reset_seen_ = true;
      Check();
    });
    QObject::connect(model, &QAbstractItemModel::rowsInserted, this, [this] { Check(); });
  }

  // As main() does it.
  void Start() {
    bench::Put("created_ns", bench::NowNs() - bench::ExecNs());
    window_->Created();
    bench::Put("opened_ns", bench::NowNs() - bench::ExecNs());
    window_->show();
    bench::Put("shown_ns", bench::NowNs() - bench::ExecNs());
    window_->SearchBox()->setFocus();
  }

 private:
  enum class Phase { Load, Enter, Button, Done };

  void Check() {
    ui::ResultModel* model = window_->Results();
    const std::size_t want = phase_ == Phase::Load ? load_rows_ : search_->rows;
    if (phase_ == Phase::Done || !reset_seen_ ||
        static_cast<std::size_t>(model->rowCount()) != want || !model->UpToDate()) {
      return;
    }
    const std::int64_t now = bench::NowNs();
    switch (phase_) {
      case Phase::Load:
        bench::Put("load_end_ns", now - bench::ExecNs());
        bench::Put("stall_ns", stalls_.Longest());
        if (!search_) return End();
        return WhenIdle([this] { StartEnter(); });
      case Phase::Enter:
        bench::Put("enter_ns", now - phase_start_);
        return WhenIdle([this] { StartButton(); });
      case Phase::Button:
        bench::Put("button_ns", now - phase_start_);
        bench::Put("button_stall_ns", stalls_.Longest());
        return End();
      case Phase::Done:
        return;
    }
  }

  // Once the worker that filled the list has returned, so runs never overlap.
  void WhenIdle(std::function<void()> next) {
    if (window_->RunningWorkers() == 0) {
      QTimer::singleShot(0, this, std::move(next));
    } else {
      QTimer::singleShot(1, this,
                         [this, next = std::move(next)]() mutable { WhenIdle(std::move(next)); });
    }
  }

  void StartEnter() {
    window_->SearchBox()->setText(ui::ToQString(search_->text));
    phase_ = Phase::Enter;
    reset_seen_ = false;
    phase_start_ = bench::NowNs();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QApplication::sendEvent(window_->SearchBox(), &press);
  }

  void StartButton() {
    phase_ = Phase::Button;
    reset_seen_ = false;
    stalls_.Restart();
    phase_start_ = bench::NowNs();
    window_->QueryButton()->click();
  }

  void End() {
    phase_ = Phase::Done;
    frame_.AfterFrame([this] {
      frame_.Report();
      bench::PutChildrenPeakRss();
      bench::Finish();
    });
  }

  ui::MainWindow* window_;
  std::size_t load_rows_;
  std::optional<Search> search_;
  bench::StallMeter stalls_;
  bench::FirstFrame frame_;
  Phase phase_ = Phase::Load;
  bool reset_seen_ = true;  // the list starts empty
  std::int64_t phase_start_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 && argc != 5) {
    std::fprintf(stderr, "usage: zelvaro_window TABLE.mdb ROWS [SEARCH_TEXT SEARCH_ROWS]\n");
    return 2;
  }
  std::optional<Search> search;
  if (argc == 5) search = Search{text::FromUtf8(argv[3]), std::strtoull(argv[4], nullptr, 10)};

  // As main() does it.
  bench::Put("main_ns", bench::NowNs() - bench::ExecNs());
  codedb::StartDriverEarly();
  int qt_argc = 1;
  char* qt_argv[] = {argv[0], nullptr};
  bench::Put("early_ns", bench::NowNs() - bench::ExecNs());
  QApplication app(qt_argc, qt_argv);
  bench::Put("app_ns", bench::NowNs() - bench::ExecNs());
  ui::InstallRuntimeErrorBox();

  codedb::OpenEarly(text::FromUtf8(argv[1]));
  auto* window = new ui::MainWindow(text::FromUtf8(argv[1]));
  auto* driver = new Driver(window, std::strtoull(argv[2], nullptr, 10), std::move(search));
  QTimer::singleShot(600'000, [] {
    std::fprintf(stderr, "zelvaro_window: the list never reached the expected rows\n");
    std::fflush(nullptr);
    std::_Exit(3);
  });
  driver->Start();
  return app.exec();
}
