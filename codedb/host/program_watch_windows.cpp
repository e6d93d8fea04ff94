#include "codedb/host/program_watch.h"

namespace codedb::host {

// The program's job object ends the host with the program, and the host
// inherits no handle but its channel, so the driver's output goes nowhere.
void WatchProgram(const ProgramChannel&) {}

void RenewDriverLines() {}

}  // namespace codedb::host
