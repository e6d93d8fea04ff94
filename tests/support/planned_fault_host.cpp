// The driver host of the test builds: the shipped host, plus the planned
// faults of tests/support/fault_plan.h and the request log of request_log.h.
#include <cstdio>

#include "codedb/host/jet3_charset.h"
#include "codedb/host/program_channel.h"
#include "codedb/host/program_watch.h"
#include "codedb/host/server.h"
#include "tests/support/fault_plan.h"
#include "tests/support/request_log.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "the test driver host is started by the program under test\n");
    return 2;
  }
  codedb::host::PresetJet3Charset();
  codedb::host::ProgramChannel channel(argv[1]);
  codedb::host::WatchProgram(channel);
  zelvaro::test::FaultPlan faults = zelvaro::test::FaultPlan::FromEnvironment();
  zelvaro::test::RequestLog requests(faults);
  codedb::host::Server host(channel, &requests);
  host.Serve();
  return 0;
}
