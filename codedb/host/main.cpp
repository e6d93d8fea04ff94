// zelvaro-driver-host: does the ODBC driver's work for zelvaro in a process of
// its own, so that a driver that crashes or hangs on a damaged file takes
// only this process down. Started by zelvaro, which hands it the channel.
#include <cstdio>

#include "codedb/host/jet3_charset.h"
#include "codedb/host/odbc_library.h"
#include "codedb/host/program_channel.h"
#include "codedb/host/program_watch.h"
#include "codedb/host/server.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "zelvaro-driver-host is started by zelvaro, not by hand\n");
    return 2;
  }
  codedb::host::PresetJet3Charset();
  codedb::host::ProgramChannel channel(argv[1]);
  if (const text::Text why = codedb::host::LoadOdbcLibrary(); !why.empty()) {
    codedb::host::RefuseToServe(channel, why);
    return 1;
  }
  codedb::host::WatchProgram(channel);
  codedb::host::Server host(channel);
  host.Serve();
  return 0;
}
