// The JSON form of the game's files that `veldra-tool pack` reads (the demo
// game's source is written in it): the bytes parsed as JSON (text that is not
// JSON is not of the target's kind), then `GameFileFromJson`, which writes the
// database, map tree or map unit the JSON names. JSON of the wrong shape is
// refused with the program's own error naming the field. A file it writes
// must read back, and its JSON must write the same bytes again.
#include <cstdio>

#include "FuzzSupport.h"
#include "veldra-tool/GameFileJson.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace veldra;
  using namespace veldra::fuzz;
  const Json json = Json::parse(data, data + size, nullptr, false);
  if (json.is_discarded()) return -1;
  std::vector<uint8_t> bytes;
  bool written = false;
  Refusing([&] {
    bytes = tool::GameFileFromJson(json);
    written = true;
  });
  if (!written) return 0;
  try {
    Require(tool::GameFileFromJson(tool::GameFileToJson(bytes, json.value("encoding", std::string()), "", false)) ==
                bytes,
            "a packed file's JSON packs to the same bytes");
  } catch (const Exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    Require(false, "a packed file reads back");
  }
  return 0;
}
