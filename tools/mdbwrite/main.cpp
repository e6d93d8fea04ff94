#include <iostream>

#include "tools/mdbwrite/cli.h"

int main(int argc, char** argv) {
  return mdbwrite::Run(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
