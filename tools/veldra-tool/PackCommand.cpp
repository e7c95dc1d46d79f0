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

// Converts a JSON description into the binary game file it stands for. The arguments must come
// down to exactly two names, input first. The input is read whole, parsed, turned into bytes in
// memory and then written out, with failures along the way thrown as exceptions to one handler
// that prints a line and sets the exit status.
const TCommand& command() { return CommandNamed("pack"); }

void printHelp(std::ostream& out) {
  out << "usage: veldra-tool pack FILE.json OUT\n\n"
         "Writes the database, map tree, map unit or save that FILE.json describes (the\n"
         "form 'veldra-tool dump' prints, fields by name; not the --ids form) to OUT.\n"
         "Fields left out take their defaults, records a save leaves out stay out;\n"
         "every value is written as it stands (a save's sizes and counts too). An item\n"
         "of a list (a map, an event, a page, a command line) may leave out its \"Id\":\n"
         "it takes the id after the item before it. JSON that does not describe such a\n"
         "file prints what is wrong and exits with status 1.\n";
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
    // With the last argument false the parser returns a discarded value on bad syntax instead of
    // throwing its own exception type, which the handler below does not catch.
    Json json = Json::parse(text.begin(), text.end(), nullptr, false);
    if (json.is_discarded()) throw Exception("\"" + files[0] + "\" is not JSON");
    // Finished before the output is opened, because opening truncates it: JSON that is refused
    // leaves an existing file as it was.
    std::vector<uint8_t> bytes = GameFileFromJson(json);
    std::ofstream file(files[1], std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A failed open or write leaves the stream in a failed state, so this one test after flushing
    // covers opening, writing and the buffered rest.
    if (!file.flush()) throw EFileOpenError(files[1]);
  } catch (const Exception& e) {
    err << "veldra-tool: " << FileErrorLine(files[0], e) << '\n';
    return kExitFailed;
  }
  return kExitOk;
}

}  // namespace veldra::tool
