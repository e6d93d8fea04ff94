// The window yardstick: our window's shell (the same controls, captions, sizes
// and font) with no database behind it, shown the way the program shows its
// window. Prints when its first frame was out, and its window thread's longest
// stall from the first tick until SPAN_END_NS after its exec, then ends.
//
// usage: window_yardstick SPAN_END_NS
#include <cstdlib>

#include <QApplication>

#include "bench/window_meters.h"
#include "ui/search_box.h"
#include "ui/window_shell.h"

int main(int argc, char** argv) {
  const std::int64_t span_end_ns = argc == 2 ? std::strtoll(argv[1], nullptr, 10) : 0;
  int qt_argc = 1;
  char* qt_argv[] = {argv[0], nullptr};
  bench::Put("early_ns", bench::NowNs() - bench::ExecNs());
  QApplication app(qt_argc, qt_argv);
  bench::Put("app_ns", bench::NowNs() - bench::ExecNs());

  auto* window = new ui::WindowShell;
  auto* stalls = new bench::StallMeter;
  auto* frame = new bench::FirstFrame(window);
  bench::Put("created_ns", bench::NowNs() - bench::ExecNs());
  window->show();
  bench::Put("shown_ns", bench::NowNs() - bench::ExecNs());
  window->SearchBox()->setFocus();

  const std::int64_t left_ns = bench::ExecNs() + span_end_ns - bench::NowNs();
  QTimer::singleShot(static_cast<int>(std::max<std::int64_t>(0, left_ns / 1'000'000)),
                     Qt::PreciseTimer, [=] {
                       frame->AfterFrame([=] {
                         bench::Put("stall_ns", stalls->Longest());
                         frame->Report();
                         bench::Finish();
                       });
                     });
  return app.exec();
}
