#pragma once
// The driver host's watch on the program: it ends the host as soon as the
// program is gone, even while the driver hangs and nothing reads the channel,
// and keeps what the driver prints out of the program's stderr but for a few
// whole lines per request, so a driver that floods its output on a damaged
// file cannot flood the program's.
#include "codedb/host/program_channel.h"

namespace codedb::host {

// Starts the watch on `channel`; once, before the driver is loaded.
void WatchProgram(const ProgramChannel& channel);

// A request has come in: the driver may print a few lines again.
void RenewDriverLines();

}  // namespace codedb::host
