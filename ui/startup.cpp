#include "ui/startup.h"

#include <QDir>

#include "lookup/early_start.h"
#include "ui/qt_text.h"
#include "ui/runtime_error_box.h"
#include "ui/search_box.h"

namespace ui {

StartedProgram StartProgram(char* program_path) {
  lookup::StartDriverEarly();

  // The program takes no arguments, so none are passed on to Qt either. Qt
  // keeps what it is given for as long as it runs.
  static int qt_argc = 1;
  static char* qt_argv[] = {program_path, nullptr};
  auto application = std::make_unique<QApplication>(qt_argc, qt_argv);

  const QString program_dir = QCoreApplication::applicationDirPath();
  // Relative names resolve in the program's own folder, whatever folder it was
  // started from; the driver host starts in that folder too.
  QDir::setCurrent(program_dir);
  InstallRuntimeErrorBox();

  const text::Text path = FromQString(program_dir + QStringLiteral("/db1.mdb"));
  // The driver opens the file while the window is built; the window's lookup
  // then finds it open, or learns why not, as if it had opened it itself.
  lookup::OpenEarly(path);
  auto* window = new MainWindow(path);
  window->Created();
  window->show();
  window->SearchBox()->setFocus();
  return {std::move(application), window};
}

}  // namespace ui
