#pragma once
// The program's start-up, from its first step to the shown window. main()
// runs it and then the event loop; the window bench runs it too, so that it
// measures exactly what users run.
#include <memory>

#include <QApplication>

#include "ui/mainwindow.h"

namespace ui {

struct StartedProgram {
  std::unique_ptr<QApplication> application;
  // Never deleted: the process ends without tearing anything down.
  MainWindow* window = nullptr;
};

// Starts the driver host, the toolkit and the window over the code table
// db1.mdb beside the program at program_path (argv[0]); call once. The window
// is shown, or is closing when the table could not be opened.
StartedProgram StartProgram(char* program_path);

}  // namespace ui
