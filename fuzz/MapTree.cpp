// The map tree file, read as a game reads it; what loads must also write.
#include "FuzzSupport.h"
#include "data/LD_MapTree.h"
#include "data/StreamUtils.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace veldra;
  using namespace veldra::fuzz;
  Refusing([&] {
    TLcfMapTree tree;
    ReadStream in(data, size);
    tree.LoadFile(in);
    WriteStream out;
    tree.SaveFile(out);
  });
  return 0;
}
