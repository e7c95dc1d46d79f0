/*
 * Finds the optional fixture games, captures exception texts, turns stored objects into bytes and
 * back through memory streams, and makes throwaway folders. FixtureGames relies on
 * FixtureGamesFolder returning an empty string when there is nothing to list.
 */
#include "support/TestSupport.h"

#include <algorithm>
#include <filesystem>
#include <random>

#include "base/Errors.h"

namespace fs = std::filesystem;

namespace veldra::test {

std::string FixtureGamesFolder() {
  fs::path games = fs::path(VELDRA_FIXTURES) / "games";
  // With an error code, a missing folder gives false instead of throwing.
  std::error_code ec;
  return fs::is_directory(games, ec) ? games.string() + "/" : std::string();
}

std::vector<std::string> FixtureGames() {
  std::vector<std::string> names;
  std::string root = FixtureGamesFolder();
  if (root.empty()) return names;
  for (auto& entry : fs::directory_iterator(root))
    if (entry.is_directory()) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Exceptions of other types pass through to the caller.
std::string ErrorOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const Exception& e) {
    return e.what();
  }
  return "(none)";
}

std::vector<uint8_t> SavedBytes(TStoredObject& object) {
  WriteStream out;
  object.SaveToStream(out);
  return out.TakeBytes();
}

void LoadBytes(TStoredObject& object, const std::vector<uint8_t>& bytes) {
  ReadStream in(bytes);
  object.LoadFromStream(in);
}

TempFolder::TempFolder() {
  std::random_device rd;
  for (;;) {
    fs::path p = fs::temp_directory_path() / ("veldra-test-" + std::to_string(rd()));
    std::error_code ec;
    // True only if the folder was newly made, so a name already taken leads to another random
    // number.
    if (fs::create_directory(p, ec)) {
      path_ = p.string() + "/";
      return;
    }
  }
}

TempFolder::~TempFolder() {
  // Keeps a failed removal from throwing out of the destructor.
  std::error_code ec;
  fs::remove_all(path_, ec);
}

}  // namespace veldra::test
