#include "app/GameMain.h"

#include <cstdio>

namespace veldra {

int RunVeldra(int, char**) {
  std::fprintf(stderr, "veldra: not playable yet\n");
  return 2;
}

}  // namespace veldra
