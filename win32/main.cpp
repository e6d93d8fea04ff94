// Zelvaro for Windows: looks up disease codes in the code table beside the program.
#include <windows.h>

#include "codedb/codedb.h"
#include "lookup/worker.h"
#include "text/text.h"
#include "win32/end_process.h"
#include "win32/main_window.h"
#include "win32/program_dir.h"
#include "win32/wide_text.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  // On another core while the window is built, ready before the first rows arrive.
  lookup::StartWorker(text::PrepareConversion);
  codedb::StartDriverEarly();

  const text::Text program_dir = win32::ProgramDirectory();
  // Relative names resolve in the program's own folder, whatever folder it was
  // started from; the driver host starts in that folder too.
  SetCurrentDirectoryW(win32::ToWide(program_dir).c_str());

  // Never deleted: the process ends below without tearing anything down.
  auto* window = new win32::MainWindow(win32::DatabasePath(program_dir));
  window->Created();
  if (IsWindow(window->Handle())) window->Show();

  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    if (window->PreTranslate(message)) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  win32::EndProcess(0);
}
