// veldra-tool check GAME_FOLDER: loads the database, the map tree, every map
// the tree names and every save, and reports the files that fail.
#include <cstdio>
#include <filesystem>
#include <ostream>

#include "app/PlainSaveFile.h"
#include "app/SaveData.h"
#include "base/Errors.h"
#include "data/DataBaseObj.h"
#include "data/LD_Map.h"
#include "data/LD_MapTree.h"
#include "platform/FileLookup.h"
#include "veldra-tool/Command.h"

namespace veldra::tool {

namespace {

const TCommand& command() { return CommandNamed("check"); }

void printHelp(std::ostream& out) {
  out << "usage: veldra-tool check GAME_FOLDER\n\n"
         "Loads the game's database, its map tree and every map the tree names (areas\n"
         "have no file) as the game loads them, and every save (Save01.lsd to\n"
         "Save15.lsd) there is, as 'veldra-tool dump' reads them. Prints one line\n"
         "'FILE: ERROR' per file that fails, then 'N files, M failed'. Exits with\n"
         "status 0 only when none failed.\n";
}

// The file in `folder` named `name` regardless of ASCII letter case; the
// exact name when there is none.
std::string findFile(const std::filesystem::path& folder, const std::string& name) {
  std::filesystem::path exact = folder / name;
  // The overloads taking an error code do not throw. A folder that cannot be listed therefore just
  // ends the search, and the exact path goes back to the caller.
  std::error_code ec;
  if (std::filesystem::exists(exact, ec)) return exact.string();
  // Folds A to Z only and leaves other bytes alone, so the result does not depend on the locale:
  // SAVE01.LSD matches Save01.lsd.
  auto lower = [](std::string s) {
    for (char& c : s)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
  };
  // The directory order is unspecified, so when several names differ only in case and none is
  // exact, which of them is returned is not fixed.
  for (auto it = std::filesystem::directory_iterator(folder, ec); !ec && it != std::filesystem::directory_iterator();
       it.increment(ec))
    if (lower(it->path().filename().string()) == lower(name)) return it->path().string();
  return exact.string();
}

}  // namespace

int RunCheckCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  std::string folder;
  for (const std::string& a : args) {
    if (a == "--help" || a == "-h") {
      printHelp(out);
      return kExitOk;
    }
    if (a.starts_with("--")) return UsageError(command(), "unknown option " + a, err);
    if (!folder.empty()) return UsageError(command(), "only one game folder, please", err);
    folder = a;
  }
  if (folder.empty()) return UsageError(command(), "no game folder given", err);

  int files = 0, failed = 0;
  // Counts the file before loading it and turns an Exception into one output line, so a damaged
  // file does not stop the check. Exceptions of other types pass through. The result tells the
  // caller whether the loaded object can be used.
  auto attempt = [&](const std::string& path, auto&& load) {
    ++files;
    try {
      load(path);
      return true;
    } catch (const Exception& e) {
      ++failed;
      out << FileErrorLine(path, e) << '\n';
      return false;
    }
  };

  auto dataBase = std::make_unique<TLcfDataBase>();
  attempt(findFile(folder, kDataBaseFileName), [&](const std::string& p) { dataBase->LoadFromFile(p); });
  TLcfMapTree tree;
  // The map ids come from the tree, so when the tree fails no map is tried or counted.
  if (attempt(findFile(folder, kMapTreeFileName), [&](const std::string& p) { tree.LoadFromFile(p); })) {
    auto map = std::make_unique<TLcfMap>();
    for (const auto& item : tree.Items()) {
      // Ids of 0 or less and areas are passed over before attempt, so they do not add to the
      // number of files.
      if (item->Id <= 0 || static_cast<const TLcfMapTreeItem&>(*item).IsArea()) continue;
      attempt(findFile(folder, MapFileName(item->Id)), [&](const std::string& p) { map->LoadFromFile(p); });
    }
  }
  TPlainSaveFile save;
  for (int32_t slot = 1; slot <= kSaveSlotCount; ++slot) {
    char name[16];
    // The precision pads the slot to two digits: 3 gives Save03.lsd and 12 gives Save12.lsd.
    std::snprintf(name, sizeof name, "Save%.2d.lsd", slot);
    std::string path = findFile(folder, name);
    std::error_code ec;
    // An absent save is normal and is not counted, whereas the database and the map tree count as
    // attempts even when they are absent. A folder with both, three maps and one save reports 6
    // files.
    if (!std::filesystem::exists(path, ec)) continue;
    attempt(path, [&](const std::string& p) { save.LoadFromBytes(platform::ReadFileBytes(p)); });
  }
  out << files << " files, " << failed << " failed\n";
  return failed ? kExitFailed : kExitOk;
}

}  // namespace veldra::tool
