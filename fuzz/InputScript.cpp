// An input script (--input FILE): `ReadInputScript` on the bytes as the file's
// text. A script it refuses ends a run normally (its error names the line);
// one it reads holds, for each frame, only the codes of input names: keys
// (positive) and the two mouse buttons (-1, -2).
#include <sstream>
#include <string>

#include "FuzzSupport.h"
#include "app/RunControl.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace veldra;
  using namespace veldra::fuzz;
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  Refusing([&] {
    for (const auto& [frame, held] : ReadInputScript(in, "input.txt"))
      for (int32_t code : held) Require(code > 0 || code == -1 || code == -2, "a held input is a key or a mouse button");
  });
  return 0;
}
