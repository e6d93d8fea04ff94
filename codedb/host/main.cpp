// zelvaro-driver-host: does the ODBC driver's work for zelvaro in a process of
// its own, so that a driver that crashes or hangs on a damaged file takes
// only this process down. Started by zelvaro, which hands it the channel.
#include "codedb/host/host_main.h"

int main(int argc, char** argv) {
  return codedb::host::RunDriverHost(argc, argv,
                                     "zelvaro-driver-host is started by zelvaro, not by hand");
}
