// Zelvaro: looks up disease codes in the code table beside the program.
#include <cstdio>
#include <cstdlib>

#include <QApplication>
#include <QDir>

#include "codedb/codedb.h"
#include "text/text.h"
#include "ui/mainwindow.h"
#include "ui/qt_text.h"
#include "ui/runtime_error_box.h"
#include "ui/search_box.h"

int main(int, char** argv) {
  codedb::StartDriverEarly();

  // The program takes no arguments, so none are passed on to Qt either.
  int qt_argc = 1;
  char* qt_argv[] = {argv[0], nullptr};
  QApplication app(qt_argc, qt_argv);

  const QString program_dir = QCoreApplication::applicationDirPath();
  // Relative names resolve in the program's own folder, whatever folder it was
  // started from; the driver host starts in that folder too.
  QDir::setCurrent(program_dir);
  ui::InstallRuntimeErrorBox();

  const text::Text path = ui::FromQString(program_dir + QStringLiteral("/db1.mdb"));
  // The driver opens the file while the window is built; the created step then
  // finds it open, or learns why not, as if it had opened it itself.
  codedb::OpenEarly(path);
  // Never deleted: the process ends below without tearing anything down.
  auto* window = new ui::MainWindow(path);
  window->Created();
  window->show();
  window->SearchBox()->setFocus();
  const int code = app.exec();

  // Detached workers may still be running; leave without running destructors under them.
  std::fflush(nullptr);
  std::_Exit(code);
}
