#pragma once
// The runtime error stop as the window shows it: an error box, then the end of
// the process with status 255.
#include "lookup/runtime_error.h"

namespace ui {

// Shows the stop's box and waits for OK. Window's thread only.
void ShowRuntimeErrorBox(const lookup::RuntimeError& error);

// Makes every runtime error stop show the box on the window's thread and then
// end the process. A worker that stops hands the box over and parks for good.
// Call once, on the window's thread, after the application object exists.
void InstallRuntimeErrorBox();

// How many workers have stopped and parked for good. Counted because nothing
// else tells a parked worker from a slow one, and a test must know when a
// stopped run can no longer touch the list.
int ParkedWorkers();

}  // namespace ui
