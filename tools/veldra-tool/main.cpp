// veldra-tool: inspects game files from the command line. See --help.
#include <iostream>

#include "platform/Compatibility.h"
#include "platform/Platform.h"
#include "veldra-tool/Command.h"

int main(int argc, char** argv) {
  // Pictures and texts load as the game loads them, with or without the extensions.
  veldra::platform::ReadExtensionsSetting(*veldra::platform::CreateUserSettingsStore());
  return veldra::tool::RunTool(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
