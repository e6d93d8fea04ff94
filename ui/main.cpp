// Zelvaro: looks up disease codes in the code table beside the program.
#include <cstdio>
#include <cstdlib>

#include "ui/startup.h"

int main(int, char** argv) {
  const ui::StartedProgram program = ui::StartProgram(argv[0]);
  const int code = program.application->exec();
  // Detached workers may still be running; leave without running destructors under them.
  std::fflush(nullptr);
  std::_Exit(code);
}
