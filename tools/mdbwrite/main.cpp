#include <sstream>

#include "tools/mdbwrite/cli.h"
#include "tools/platform/platform.h"

int main(int argc, char** argv) {
  // Printed whole at the end, so a Windows console gets it as wide text.
  std::ostringstream out, err;
  const int status = mdbwrite::Run(platform::Arguments(argc, argv), out, err);
  platform::Print(platform::Stream::kOut, out.str());
  platform::Print(platform::Stream::kErr, err.str());
  return status;
}
