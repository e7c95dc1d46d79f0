// veldra-tool: inspects game files from the command line. See --help.
#include <iostream>

#include "veldra-tool/Command.h"

int main(int argc, char** argv) {
  return veldra::tool::RunTool(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
