#include "win32/startup.h"

#include "lookup/early_start.h"
#include "win32/program_dir.h"
#include "win32/wide_text.h"

namespace win32 {

MainWindow* StartProgram() {
  lookup::StartDriverEarly();

  const text::Text program_dir = ProgramDirectory();
  // Relative names resolve in the program's own folder, whatever folder it was
  // started from; the driver host starts in that folder too.
  SetCurrentDirectoryW(ToWide(program_dir).c_str());

  const text::Text path = DatabasePath(program_dir);
  // The driver opens the file while the window is built; the window's lookup
  // then finds it open, or learns why not, as if it had opened it itself.
  lookup::OpenEarly(path);
  auto* window = new MainWindow(path);
  window->Created();
  if (IsWindow(window->Handle())) window->Show();
  return window;
}

}  // namespace win32
