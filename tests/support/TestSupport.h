// Helpers shared by the test programs.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "data/Catalog.h"

namespace veldra::test {

// Folder of the real games (../shared/fixtures/games/ beside the checkout),
// with a trailing '/', or empty when this checkout has none.
std::string FixtureGamesFolder();
// Names of the fixture games present (sorted); empty when there are none.
std::vector<std::string> FixtureGames();
// The text of the veldra::Exception `f` raises, or "(none)".
std::string ErrorOf(const std::function<void()>& f);
// The object as written, and the object read from bytes.
std::vector<uint8_t> SavedBytes(TStoredObject& object);
void LoadBytes(TStoredObject& object, const std::vector<uint8_t>& bytes);

// A fresh empty folder under the temporary folder, removed by the destructor.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  // With a trailing '/'.
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace veldra::test

// Skips the current test when the real games are not there.
#define VELDRA_REQUIRE_FIXTURES()                                                              \
  do {                                                                                          \
    if (::veldra::test::FixtureGamesFolder().empty())                                           \
      GTEST_SKIP() << "the real games of ../shared/fixtures/games/ are not in this checkout";   \
  } while (0)
