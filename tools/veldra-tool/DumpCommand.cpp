// veldra-tool dump FILE [--ids] [--encoding NAME]: prints a database, map tree,
// map unit or save as JSON.
#include <filesystem>
#include <ostream>

#include "base/Errors.h"
#include "data/DataBaseObj.h"
#include "platform/TextEncoding.h"
#include "veldra-tool/Command.h"
#include "veldra-tool/GameFileJson.h"
#include "platform/FileLookup.h"

namespace veldra::tool {

namespace {

const TCommand& command() { return CommandNamed("dump"); }

void printHelp(std::ostream& out) {
  out << "usage: veldra-tool dump FILE [--ids] [--encoding NAME]\n\n"
         "Prints a database (VELDRA.ldb), map tree (VELDRA.lmt), map unit (MapNNNN.lmu)\n"
         "or save (SaveNN.lsd) as JSON: \"signature\" names the kind of file, \"encoding\"\n"
         "the code page of its text, then every field by name (a save: every record it\n"
         "holds, the header first). Text is UTF-8; a string that does not convert is\n"
         "{\"bytes\": \"<hex>\"}. A chunk a record keeps without reading it is\n"
         "\"ID\": {\"raw\": \"<hex>\"}, a top-level chunk that no table or record owns\n"
         "\"ChunkID\": {\"bytes\": \"<hex>\"}. Tile layers are arrays of rows.\n"
         "'veldra-tool pack' writes such JSON back into the file. A file that does not\n"
         "read prints one line on standard error, the file and where reading stopped,\n"
         "and exits with status 1.\n\n"
         "  --ids            key every field by its chunk id instead of its name\n"
         "  --encoding NAME  the code page of the text (default: the database's own,\n"
         "                   found beside a map, map tree or save; else judged from\n"
         "                   the file's own text)\n";
}

}  // namespace

// Checks the whole command line before touching the file. JSON goes to out and errors to err, so
// redirected output holds nothing but JSON.
int RunDumpCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  std::string file, encoding;
  bool byIds = false;
  // An index rather than a range loop, because --encoding also takes the argument after it.
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--help" || args[i] == "-h") {
      printHelp(out);
      return kExitOk;
    } else if (args[i] == "--ids") {
      byIds = true;
    } else if (args[i] == "--encoding") {
      // Steps onto the value. With --encoding as the last of two arguments, i becomes 2, equals
      // the size and ends in a usage error instead of a read past the end.
      if (++i == args.size()) return UsageError(command(), "--encoding needs a code page", err);
      encoding = args[i];
      // Checked here so that a mistyped code page exits with status 2, as a usage error, and not
      // with 1 as a file that failed.
      if (!platform::IsKnownEncoding(encoding)) return UsageError(command(), "unknown code page " + encoding, err);
    } else if (args[i].starts_with("--")) {
      return UsageError(command(), "unknown option " + args[i], err);
    } else if (file.empty()) {
      file = args[i];
    } else {
      return UsageError(command(), "only one file, please", err);
    }
  }
  if (file.empty()) return UsageError(command(), "no file given", err);

  try {
    // For a bare file name the parent path is empty, so the database is looked for in the current
    // directory. The path matters only when no encoding was given and the file is not itself a
    // database.
    std::string dataBase = (std::filesystem::path(file).parent_path() / kDataBaseFileName).string();
    // The text is complete before any of it is written, so a file that fails halfway leaves out
    // empty.
    out << FormatJson(GameFileToJson(platform::ReadFileBytes(file), encoding, dataBase, byIds));
  } catch (const Exception& e) {
    err << "veldra-tool: " << FileErrorLine(file, e) << '\n';
    return kExitFailed;
  }
  return kExitOk;
}

}  // namespace veldra::tool
