// The window yardstick: our window's shell (the same controls, captions, sizes
// and font) with no database behind it, shown the way the program shows its
// window. Prints when its first frame was out, and its window thread's longest
// stall from the first tick until SPAN_END_NS after its exec, then ends.
// Without SPAN_END_NS it stays until it is ended, for bench/window_timing.sh,
// which times it from the outside.
//
// usage: window_yardstick [SPAN_END_NS]
#include <cstdlib>

#include <QApplication>

#include "bench/window_meters.h"
#include "ui/search_box.h"
#include "ui/window_shell.h"

int main(int argc, char** argv) {
  int qt_argc = 1;
  char* qt_argv[] = {argv[0], nullptr};
  QApplication app(qt_argc, qt_argv);

  auto* window = new ui::WindowShell;
  auto* stalls = new bench::StallMeter;
  auto* frame = new bench::FirstFrame(window);
  window->show();
  window->SearchBox()->setFocus();
  if (argc != 2) return app.exec();

  const std::int64_t span_end_ns = std::strtoll(argv[1], nullptr, 10);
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
