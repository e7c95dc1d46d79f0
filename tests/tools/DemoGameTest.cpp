// The bundled demo game as built into the build tree: it loads, its files survive
// dump and pack unchanged, its pictures have the layouts the game reads, and every
// picture, tune and sound it names is in the folder.
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "data/StreamUtils.h"
#include "support/TestSupport.h"
#include "veldra-tool/Command.h"
#include "platform/FileLookup.h"

namespace veldra::tool {
namespace {

namespace fs = std::filesystem;

// Ends with a slash, so file and folder names can be appended directly.
const std::string kDemo = VELDRA_BUILD_DIR "/demo/";

// This has to be a macro because GTEST_SKIP returns from the function it stands in, which must be
// the test itself.
#define REQUIRE_DEMO()                                                                            \
  do {                                                                                            \
    if (!fs::exists(kDemo + "VELDRA.ldb")) GTEST_SKIP() << "the demo game is not built in " << kDemo; \
  } while (0)

struct ToolRun {
  int status;
  std::string out;
};

// Calls the tool's entry point inside the test process. Error text is appended to normal output,
// so a failing check can show it, and the JSON callers need a run that prints no errors.
ToolRun run(const std::vector<std::string>& args) {
  std::ostringstream out, err;
  int status = RunTool(args, out, err);
  return {status, out.str() + err.str()};
}

// A bad status is recorded without stopping; if the output isn't JSON, parse then throws and ends
// the test.
nlohmann::json dumpJson(const std::string& file) {
  ToolRun r = run({"dump", file});
  EXPECT_EQ(r.status, 0) << file << ": " << r.out;
  return nlohmann::json::parse(r.out);
}

std::vector<std::string> gameFiles() {
  std::vector<std::string> files;
  for (const auto& entry : fs::directory_iterator(kDemo)) {
    std::string ext = entry.path().extension().string();
    if (ext == ".ldb" || ext == ".lmt" || ext == ".lmu") files.push_back(entry.path().filename().string());
  }
  // Directory order is unspecified, so sorting keeps runs repeatable.
  std::sort(files.begin(), files.end());
  return files;
}

TEST(DemoGame, PassesCheck) {
  REQUIRE_DEMO();
  ToolRun r = run({"check", kDemo});
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(gameFiles().size(), 6u);  // database, map tree, four maps
}

TEST(DemoGame, FilesSurviveDumpAndPack) {
  REQUIRE_DEMO();
  test::TempFolder temp;
  for (const std::string& name : gameFiles()) {
    SCOPED_TRACE(name);
    std::string json = run({"dump", kDemo + name}).out;
    { std::ofstream(temp.Path() + name + ".json") << json; }
    // The stream above was a temporary that closed at the end of its statement, so the JSON is
    // fully on disk before pack reads it.
    ToolRun packed = run({"pack", temp.Path() + name + ".json", temp.Path() + name});
    // Stops here on failure, since the comparisons below need the packed file.
    ASSERT_EQ(packed.status, 0) << packed.out;
    // Two separate promises are checked: packing restores the same bytes, and dumping the packed
    // file gives the same JSON again. The copy between them uses skip_existing because copy_file
    // would otherwise report an error once the database is there.
    EXPECT_EQ(platform::ReadFileBytes(temp.Path() + name), platform::ReadFileBytes(kDemo + name));
    // A map is dumped with the encoding of the database beside it.
    if (name != "VELDRA.ldb") fs::copy_file(kDemo + "VELDRA.ldb", temp.Path() + "VELDRA.ldb", fs::copy_options::skip_existing);
    EXPECT_EQ(run({"dump", temp.Path() + name}).out, json);
  }
}

TEST(DemoGame, PicturesHaveTheirLayoutSizes) {
  REQUIRE_DEMO();
  const struct {
    const char* folder;
    int width, height;
  } kinds[] = {{"System", 160, 80}, {"System2", 80, 96},   {"ChipSet", 480, 256}, {"CharSet", 288, 256},
               {"FaceSet", 192, 192}, {"Title", 320, 240}, {"GameOver", 320, 240}, {"Backdrop", 320, 240},
               {"Battle", 480, 96}};
  for (const auto& kind : kinds) {
    int pictures = 0;
    for (const auto& entry : fs::directory_iterator(kDemo + kind.folder)) {
      SCOPED_TRACE(entry.path().string());
      ToolRun r = run({"image", entry.path().string()});
      ASSERT_EQ(r.status, 0) << r.out;
      // The image command's output must begin with width, height and bit depth. The variables
      // start at 0, so output that can't be parsed fails the comparisons.
      std::istringstream fields(r.out);
      int w = 0, h = 0, bits = 0;
      fields >> w >> h >> bits;
      EXPECT_EQ(w, kind.width);
      EXPECT_EQ(h, kind.height);
      EXPECT_EQ(bits, 8);
      ++pictures;
    }
    // Without this, an empty folder would pass because the loop had nothing to check.
    EXPECT_GT(pictures, 0) << kind.folder;
  }
  // Sizes aren't compared here; each picture only has to be readable by the image command.
  for (const auto& entry : fs::directory_iterator(kDemo + "Monster"))
    EXPECT_EQ(run({"image", entry.path().string()}).status, 0) << entry.path();
}

// Every resource the game names, as folder/name pairs (without extension).
class NamedResources {
 public:
  // Null, empty and "(OFF)" values name no file and are dropped. The set keeps one entry for a
  // resource used many times.
  void add(const std::string& folder, const nlohmann::json& name) {
    if (name.is_string() && name != "" && name != "(OFF)") names_.insert(folder + "/" + name.get<std::string>());
  }
  // A record that is no object is skipped, because value() throws on one. A missing FileName
  // becomes null, which add ignores.
  void addMusicOrSound(const std::string& folder, const nlohmann::json& record) {
    if (record.is_object()) add(folder, record.value("FileName", nlohmann::json()));
  }
  // The command code tells which folder the line's text belongs to; lines with other codes add
  // nothing, and a missing code counts as 0 and matches none.
  void addScript(const nlohmann::json& script) {
    for (const auto& line : script) {
      int code = line.value("Code", 0);
      nlohmann::json text = line.value("String", nlohmann::json());
      if (code == 10130) add("FaceSet", text);
      if (code == 11550) add("Sound", text);
      if (code == 11510) add("Music", text);
      if (code == 11110) add("Picture", text);
      if (code == 11560) add("Movie", text);
    }
  }
  const std::set<std::string>& names() const { return names_; }

 private:
  std::set<std::string> names_;
};

TEST(DemoGame, EveryNamedResourceIsThere) {
  REQUIRE_DEMO();
  NamedResources found;
  nlohmann::json db = dumpJson(kDemo + "VELDRA.ldb");
  // Refers into db, which must stay alive while system is used.
  const nlohmann::json& system = db["System"];
  found.add("Title", system["TitlePicture"]);
  found.add("GameOver", system["GameOverPicture"]);
  found.add("System", system["SystemGraphic"]);
  found.add("System2", system["SystemGraphic2"]);
  found.add("Backdrop", system["BattleTestBackground"]);
  for (const char* key : {"Vehicle1CharSet", "Vehicle2CharSet", "Vehicle3CharSet"}) found.add("CharSet", system[key]);
  // Picks records by the end of their key, so a further system tune or sound with such a key is
  // covered without a change here.
  for (const auto& [key, value] : system.items()) {
    if (key.ends_with("Music")) found.addMusicOrSound("Music", value);
    if (key.ends_with("Sound")) found.addMusicOrSound("Sound", value);
  }
  for (const auto& chipSet : db["ChipSets"]) found.add("ChipSet", chipSet["FileName"]);
  for (const auto& actor : db["Actors"]) {
    found.add("CharSet", actor["CharSet"]);
    found.add("FaceSet", actor["FaceSet"]);
  }
  for (const auto& animation : db["Animations"]) found.add("Battle", animation["FileName"]);
  for (const auto& monster : db["Monsters"]) found.add("Monster", monster["FileName"]);
  for (const auto& terrain : db["Terrain"]) {
    found.add("Backdrop", terrain["Backdrop"]);
    found.addMusicOrSound("Sound", terrain["StepSound"]);
  }
  for (const auto& common : db["CommonEvents"]) found.addScript(common["Script"]);
  nlohmann::json tree = dumpJson(kDemo + "VELDRA.lmt");
  for (const auto& map : tree["Maps"]) {
    found.addMusicOrSound("Music", map["Music"]);
    found.add("Backdrop", map["Background"]);
  }
  for (const std::string& name : gameFiles()) {
    // The database and map tree were read above; only maps have the event pages walked here.
    if (!name.ends_with(".lmu")) continue;
    nlohmann::json map = dumpJson(kDemo + name);
    for (const auto& event : map["Events"])
      for (const auto& page : event["Pages"]) {
        found.add("CharSet", page["CharSet"]);
        found.addScript(page["Script"]);
      }
  }
  // Guards against a hollow pass: if the lookups stopped finding names, the loop below would have
  // little or nothing to check.
  EXPECT_GT(found.names().size(), 20u);
  for (const std::string& resource : found.names()) {
    bool present = false;
    // One list of extensions serves all folders, so a name like Music/Town is tried from .png
    // through .avi and any match counts. This proves that a file exists, not that its kind suits
    // the folder.
    for (const char* ext : {".png", ".bmp", ".xyz", ".mid", ".wav", ".avi"}) present = present || fs::exists(kDemo + resource + ext);
    EXPECT_TRUE(present) << resource;
  }
}

}  // namespace
}  // namespace veldra::tool
