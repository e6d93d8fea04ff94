/*
 * Starts the host in a fixed order: the code page is set before any connection, and the channel is
 * opened before the ODBC library is loaded, so that a failed load can still be passed to
 * RefuseToServe.
 */
#include "codedb/host/host_main.h"

#include <cstdio>

#include "codedb/host/jet3_charset.h"
#include "codedb/host/odbc_library.h"
#include "codedb/host/program_channel.h"
#include "codedb/host/program_watch.h"

namespace codedb::host {

int RunDriverHost(int argc, char** argv, const char* usage, ServerHooks* hooks) {
  // Only the channel argument is accepted.
  if (argc != 2) {
    std::fprintf(stderr, "%s\n", usage);
    return 2;
  }
  PresetJet3Charset();
  ProgramChannel channel(argv[1]);
  if (const text::Text why = LoadOdbcLibrary(); !why.empty()) {
    RefuseToServe(channel, why);
    return 1;
  }
  WatchProgram(channel);
  Server host(channel, hooks);
  host.Serve();
  return 0;
}

}  // namespace codedb::host
