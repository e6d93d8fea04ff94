// The driver host of the test builds: the shipped host, plus the planned
// faults of tests/support/fault_plan.h and the request log of request_log.h.
#include <cstdio>
#include <cstdlib>

#include "codedb/host/host_main.h"
#include "tests/support/fault_plan.h"
#include "tests/support/request_log.h"

int main(int argc, char** argv) {
  zelvaro::test::FaultPlan faults = zelvaro::test::FaultPlan::FromEnvironment();
  // A plan it cannot carry out would let a test pass without its fault.
  if (!faults.Understood()) {
    std::fprintf(stderr, "the test driver host cannot carry out ZELVARO_DRIVER_HOST_FAULT=%s\n",
                 std::getenv("ZELVARO_DRIVER_HOST_FAULT"));
    return 2;
  }
  zelvaro::test::RequestLog requests(faults);
  return codedb::host::RunDriverHost(
      argc, argv, "the test driver host is started by the program under test", &requests);
}
