// The load yardstick: the window yardstick, plus one thread started where the
// program opens its database, just before the window is shown. The thread
// connects with the program's connection string, runs the load-all statement
// and keeps every row's display code (bm + fm) and name in a pair of string
// vectors as it fetches; no model, no view. Prints when the last row was kept
// and the peak memory, then ends.
//
// usage: load_yardstick TABLE.mdb
#include <cstdio>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <QApplication>
#include <QMetaObject>

#include "bench/bare_odbc.h"
#include "bench/window_meters.h"
#include "codedb/codedb.h"
#include "lookup/statements.h"
#include "ui/search_box.h"
#include "ui/window_shell.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: load_yardstick TABLE.mdb\n");
    return 2;
  }
  int qt_argc = 1;
  char* qt_argv[] = {argv[0], nullptr};
  QApplication app(qt_argc, qt_argv);

  auto* window = new ui::WindowShell;
  auto* stalls = new bench::StallMeter;
  auto* frame = new bench::FirstFrame(window);

  const std::string connection =
      text::ToUtf8(codedb::AccessConnectionString(text::FromUtf8(argv[1])));
  std::thread([connection, window, stalls, frame] {
    bench::BareOdbc odbc;
    std::vector<std::string> codes;
    std::vector<std::string> names;
    std::optional<std::size_t> rows;
    if (odbc.ConnectWith(connection)) {
      rows = odbc.Fetch(
          text::ToUtf8(lookup::LoadAllStatement()),
          [&](std::string_view bm, std::string_view fm, std::string_view name, std::string_view) {
            std::string code(bm);
            code += fm;
            codes.push_back(std::move(code));
            names.emplace_back(name);
          });
    }
    const std::int64_t end_ns = bench::NowNs();
    QMetaObject::invokeMethod(window, [=] {
      frame->AfterFrame([=] {
        bench::Put("rows", rows ? static_cast<std::int64_t>(*rows) : -1);
        bench::Put("load_end_ns", end_ns - bench::ExecNs());
        bench::Put("stall_ns", stalls->Longest());
        frame->Report();
        bench::Finish();
      });
    });
  }).detach();
  window->show();
  window->SearchBox()->setFocus();
  return app.exec();
}
