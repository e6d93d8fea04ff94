// Our program as the window benchmark measures it: the program's own start-up
// over the db1.mdb beside this program, as users run it, then, once ROWS rows
// are in the list, when the last one came, the window thread's longest stall
// from its first tick until then, and the peak memory of the program and of
// its driver host. With a search text, an Enter search and a button search
// follow, each once the one before is listed whole (SEARCH_ROWS rows).
//
// usage: zelvaro_window ROWS [SEARCH_TEXT SEARCH_ROWS]
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>

#include "bench/window_meters.h"
#include "text/text.h"
#include "ui/mainwindow.h"
#include "ui/qt_text.h"
#include "ui/result_model.h"
#include "ui/search_box.h"
#include "ui/startup.h"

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
    if (window_->Lookup().RunningWorkers() == 0) {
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
  if (argc != 2 && argc != 4) {
    std::fprintf(stderr, "usage: zelvaro_window ROWS [SEARCH_TEXT SEARCH_ROWS]\n");
    return 2;
  }
  std::optional<Search> search;
  if (argc == 4) search = Search{text::FromUtf8(argv[2]), std::strtoull(argv[3], nullptr, 10)};

  // The window is shown, but nothing has been drawn before the event loop runs.
  const ui::StartedProgram program = ui::StartProgram(argv[0]);
  new Driver(program.window, std::strtoull(argv[1], nullptr, 10), std::move(search));
  QTimer::singleShot(600'000, [] {
    std::fprintf(stderr, "zelvaro_window: the list never reached the expected rows\n");
    std::fflush(nullptr);
    std::_Exit(3);
  });
  return program.application->exec();
}
