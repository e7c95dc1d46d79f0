// The database file, read as a game reads it. What loads writes bytes that load
// again and write the same bytes.
#include <vector>

#include "FuzzSupport.h"
#include "data/DataBaseObj.h"
#include "data/StreamUtils.h"

namespace veldra::fuzz {
namespace {

std::vector<uint8_t> save(TLcfDataBase& dataBase) {
  WriteStream out;
  dataBase.SaveToStream(out);
  return out.Bytes();
}

}  // namespace
}  // namespace veldra::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace veldra;
  using namespace veldra::fuzz;
  bool loaded = false;
  TLcfDataBase first;
  Refusing([&] {
    ReadStream in(data, size);
    first.LoadFromStream(in);
    loaded = true;
  });
  if (!loaded) return 0;
  std::vector<uint8_t> written = save(first);
  TLcfDataBase second;
  try {
    ReadStream in(written);
    second.LoadFromStream(in);
  } catch (const Exception&) {
    Require(false, "a written database loads again");
  }
  Require(save(second) == written, "a reloaded database writes the same bytes");
  return 0;
}
