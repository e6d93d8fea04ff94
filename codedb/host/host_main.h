#pragma once
// The driver host's run from its command line to the program's leaving: what
// the shipped host does, and the test builds' host with its hooks.
#include "codedb/host/server.h"

namespace codedb::host {

// Serves the program that started this host and named its channel in
// argv[1]; `hooks`, where given, are told of every request and record.
// Prints `usage` and returns 2 when the command line is not the program's.
// Returns the host's exit status.
int RunDriverHost(int argc, char** argv, const char* usage, ServerHooks* hooks = nullptr);

}  // namespace codedb::host
