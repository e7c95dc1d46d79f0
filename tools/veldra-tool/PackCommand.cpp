// veldra-tool pack FILE.json OUT: writes a game file back from its JSON dump.
#include <fstream>
#include <ostream>

#include "base/Errors.h"
#include "data/StreamUtils.h"
#include "veldra-tool/Command.h"
#include "veldra-tool/GameFileJson.h"
#include "platform/FileLookup.h"

namespace veldra::tool {

namespace {

const TCommand& command() { return CommandNamed("pack"); }

void printHelp(std::ostream& out) {
  out << "usage: veldra-tool pack FILE.json OUT\n\n"
         "Writes the database, map tree or map unit that FILE.json describes (the form\n"
         "'veldra-tool dump' prints, fields by name) to OUT. Fields left out take their\n"
         "defaults; every value is written as it stands. An item of a list (a map, an\n"
         "event, a page, a command line) may leave out its \"Id\": it takes the id after\n"
         "the item before it. JSON that does not describe such a file prints what is\n"
         "wrong and exits with status 1.\n";
}

}  // namespace

int RunPackCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  std::vector<std::string> files;
  for (const std::string& a : args) {
    if (a == "--help" || a == "-h") {
      printHelp(out);
      return kExitOk;
    }
    if (a.starts_with("--")) return UsageError(command(), "unknown option " + a, err);
    files.push_back(a);
  }
  if (files.size() != 2) return UsageError(command(), "give the JSON file and the file to write", err);

  try {
    std::vector<uint8_t> text = platform::ReadFileBytes(files[0]);
    Json json = Json::parse(text.begin(), text.end(), nullptr, false);
    if (json.is_discarded()) throw Exception("\"" + files[0] + "\" is not JSON");
    std::vector<uint8_t> bytes = GameFileFromJson(json);
    std::ofstream file(files[1], std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!file.flush()) throw EFileOpenError(files[1]);
  } catch (const Exception& e) {
    err << "veldra-tool: " << FileErrorLine(files[0], e) << '\n';
    return kExitFailed;
  }
  return kExitOk;
}

}  // namespace veldra::tool
