#include <iostream>

#include "tools/mdbwrite/cli.h"
#include "tools/platform/platform.h"

int main(int argc, char** argv) {
  return mdbwrite::Run(platform::Arguments(argc, argv), std::cout, std::cerr);
}
