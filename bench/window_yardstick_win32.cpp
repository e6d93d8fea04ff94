// The Windows window yardstick: our window's shell (the same controls,
// captions, sizes, font and icon) with no database behind it, shown the way the
// program shows its window. bench/window_timing.sh times it from the outside
// in turn with the program; Esc closes it.
#include <windows.h>

#include "win32/window_shell.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  // Never deleted, as the program's window is not.
  auto* window = new win32::WindowShell;
  window->Show();
  win32::RunMessageLoop(*window);
  return 0;
}
