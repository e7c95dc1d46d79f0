// veldra-tool map GAME_FOLDER MAP_ID OUT.png [--frame N] [--seed N]: draws a
// whole map with its events as the game shows them when the map is entered.
#include <algorithm>
#include <charconv>
#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>

#include "base/Errors.h"
#include "game/GameGlobals.h"
#include "game/ResourceLookup.h"
#include "data/DataBaseObj.h"
#include "data/LD_Map.h"
#include "data/LD_MapTree.h"
#include "engine/NimbusBitmap.h"
#include "engine/PngWriter.h"
#include "field/MapGenerator.h"
#include "field/MapGraphics.h"
#include "game/GameRandom.h"
#include "platform/Paths.h"
#include "platform/Platform.h"
#include "veldra-tool/Command.h"
#include "platform/FileLookup.h"

namespace veldra::tool {

namespace {

// Draws one map of a game into a PNG without running the game. The entry point parses the
// arguments, points the shared startup state and the platform object at the game folder, and hands
// over to the renderer. The renderer loads the database, then the map that depends on it, and may
// replace the map's layers by generated ones. It then sorts the events' first pages into three
// lists and draws them between two passes over the tiles. Picture problems are reported on the
// error stream without stopping the drawing.
const TCommand& command() { return CommandNamed("map"); }

void printHelp(std::ostream& out) {
  out << "usage: veldra-tool map GAME_FOLDER MAP_ID OUT.png [--frame N] [--seed N]\n\n"
         "Loads the game's database and map MAP_ID as the game loads them and writes\n"
         "the whole map as a PNG of 16 pixels a tile: both layers, and every event\n"
         "as its first page shows it (its character sprite, or its tile), standing\n"
         "where it starts. Water and animated tiles are drawn as at frame N (default\n"
         "0). Pictures come from the game folder, then the runtime package; pictures\n"
         "that are missing or cannot be read are named on stderr and left empty.\n\n"
         "A map marked as generated is drawn as stored, unless --seed is given: then\n"
         "its layers are generated as on entering it, from the random source seeded\n"
         "with N and with the hero at the map's centre (width / 2, height / 2,\n"
         "rounded down); a map that cannot be generated is drawn as stored, and the\n"
         "reason named on stderr.\n\n"
         "  --frame N  the frame counter to draw at\n"
         "  --seed N   generate a generated map's layers from seed N\n";
}

// One event as the map shows it on entry.
struct Figure {
  // Borrowed from the map's event list, so the map has to outlive the figures.
  const TLcfEventPageItem* Page;
  int32_t X, Y;  // centre and bottom edge, in pixels
};

// The picture's problem when the game cannot show it, or empty.
std::string pictureProblem(const std::string& name, const char* folder) {
  TResourceFile file = FindResourceFile(name, folder, PictureExtensions);
  if (!file.Found()) return "not found";
  try {
    // Loaded just to test it; the bitmap is dropped on return, and the drawing code gets its
    // pictures through the graphics object.
    TNimbusBitmap bitmap;
    LoadImageFile(bitmap, file.Path);
    if (!bitmap.IsPaletted8()) return file.Path + ": not an 8-bit paletted picture";
  } catch (const std::exception& e) {
    return file.Path + ": " + e.what();
  }
  return {};
}

void drawFigure(TLcfMapGraphics& graphics, TNimbusBoard& board, const Figure& f, int32_t counter) {
  const TLcfEventPageItem& page = *f.Page;
  // The level is set on the shared graphics object, so both branches put it back to 0 after
  // drawing. Otherwise a transparent event would also fade the tiles or characters drawn after it.
  const int32_t level = page.Transparent ? 3 : 0;
  if (page.CharSet.empty()) {
    graphics.ChipSetGraphic.SetOpacityLevel(level);
    // Goes back from bottom centre to the tile's top left corner: an event at tile (3, 2) has X 56
    // and Y 48, which gives 48 and 32.
    graphics.ChipSetGraphic.DrawTile(board, f.X - 8, f.Y - 16, counter, page.CharIndex + 10000);
    graphics.ChipSetGraphic.SetOpacityLevel(0);
    return;
  }
  // A standing character shows its standing pose unless its graphic is fixed.
  const int32_t frame = page.AnimationType == 4 || page.AnimationType == 5 ? page.Pattern : 1;
  TLcfCharSetGraphic& sprites = graphics.CharSetGraphic;
  const int32_t index = sprites.UseCharSet(page.CharSet);
  sprites.OpacityLevel = level;
  sprites.DrawCharacter(board, f.X, f.Y, 0, frame, page.Direction, page.CharIndex, index);
  sprites.OpacityLevel = 0;
}

int render(const std::string& folder, int32_t mapId, const std::string& outFile, int32_t counter,
           const std::optional<uint32_t>& seed, std::ostream& err) {
  auto dataBase = std::make_unique<TLcfDataBase>();
  dataBase->LoadDataBase(folder);
  // Done before the map is loaded, since LoadMap is handed this database.
  DetectGameEncoding(*dataBase);
  auto map = std::make_unique<TLcfMap>();
  map->LoadMap(folder, mapId, *dataBase);
  TLcfMapGraphics graphics;
  // Comes before generation because GenerateMap needs the autotile partners held by the chipset
  // graphic. The layers themselves are passed to DrawLayers from the map later on, so generated
  // ones are drawn without taking the map again.
  graphics.TakeMap(*map, *dataBase);
  if (seed && map->GeneratorOn) {
    TLcfMapTree tree;
    tree.LoadMapTree(folder);
    // Seeded right before generating, so that the layers depend on the given seed. The hero's
    // place uses integer division: a map 25 wide puts him at x 12.
    SeedRandom(*seed);
    const std::string problem = GenerateMap(*map, tree.StartPosition, {map->Width / 2, map->Height / 2},
                                            graphics.ChipSetGraphic.AutotilePartners());
    if (!problem.empty()) err << "veldra-tool: map " << mapId << " drawn as stored: " << problem << '\n';
  }
  // Checked before the board is made, as its size is the map's size times 16.
  if (map->Width <= 0 || map->Height <= 0) {
    err << "veldra-tool: map " << mapId << " has no cells (" << map->Width << " x " << map->Height << ")\n";
    return kExitFailed;
  }

  const TLcfChipSetItem& chipSet = graphics.ChipSetGraphic.ChipSet();
  // A chipset without a file name is no problem worth a message, so the second condition silences
  // that case.
  if (std::string problem = pictureProblem(chipSet.FileName, "ChipSet"); !problem.empty() && !chipSet.FileName.empty())
    err << "veldra-tool: chipset picture \"" << chipSet.FileName << "\": " << problem << '\n';

  std::vector<Figure> layers[3];
  std::vector<std::string> charSets;
  for (const auto& item : map->Events.Items()) {
    const auto& event = static_cast<const TLcfEventItem&>(*item);
    // The first page is taken whatever conditions it may carry; an event without pages is skipped.
    const TLcfEventPageItem* page = event.Pages.GetItem(0);
    if (!page) continue;
    // Layer values above 2 share the last list. Events are placed by the bottom centre of their
    // tile: tile (3, 2) gives 3 * 16 + 8 = 56 and 2 * 16 + 16 = 48.
    layers[std::min<int32_t>(page->Layer, 2)].push_back({page, event.X * 16 + 8, event.Y * 16 + 16});
    // Each name is kept once, so a character set used by many events is checked and reported a
    // single time.
    if (!page->CharSet.empty() && std::find(charSets.begin(), charSets.end(), page->CharSet) == charSets.end())
      charSets.push_back(page->CharSet);
  }
  for (const std::string& name : charSets)
    if (std::string problem = pictureProblem(name, "CharSet"); !problem.empty())
      err << "veldra-tool: character set \"" << name << "\": " << problem << '\n';
  // Figures further down the map are drawn later and so cover those behind them: one at Y 48 goes
  // over one at Y 32. At equal Y the one further right wins, and figures on the same spot keep the
  // map's event order.
  for (auto& list : layers)
    std::stable_sort(list.begin(), list.end(),
                     [](const Figure& a, const Figure& b) { return a.Y != b.Y ? a.Y < b.Y : a.X < b.X; });

  TNimbusBoard board(map->Width * 16, map->Height * 16);
  TLcfChipSetGraphic& tiles = graphics.ChipSetGraphic;
  tiles.SetColorKey(true);
  graphics.CharSetGraphic.Transparent = true;
  // The order of these five steps decides what covers what. Lists 0 and 1 go between the two tile
  // passes, so tiles of the Above pass hide them, while list 2 is drawn over everything.
  tiles.DrawLayers(board, map->Lower, map->Upper, 0, 0, counter, TTilePass::Below);
  for (const Figure& f : layers[0]) drawFigure(graphics, board, f, counter);
  for (const Figure& f : layers[1]) drawFigure(graphics, board, f, counter);
  tiles.DrawLayers(board, map->Lower, map->Upper, 0, 0, counter, TTilePass::Above);
  for (const Figure& f : layers[2]) drawFigure(graphics, board, f, counter);
  WriteFileBytes(outFile, EncodePngRgb565(board.Width(), board.Height(), board.Pixels(), board.Stride()));
  return kExitOk;
}

// True only when the whole text is a number that fits: "12x" stops early at the x and fails, as do
// an empty text and a leading plus sign or space. A minus sign is accepted, so callers check the
// range themselves. The value may be changed even on failure, as "12x" stores 12.
bool parseInt(const std::string& text, int32_t& value) {
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && end == text.data() + text.size();
}

}  // namespace

int RunMapCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  std::vector<std::string> positional;
  int32_t counter = 0;
  std::optional<uint32_t> seed;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--help" || args[i] == "-h") {
      printHelp(out);
      return kExitOk;
    } else if (args[i] == "--frame") {
      if (++i == args.size() || !parseInt(args[i], counter))
        return UsageError(command(), "--frame needs a whole number", err);
    } else if (args[i] == "--seed") {
      int32_t value;
      // A value such as -1 is taken here as the option's argument and refused for its sign;
      // --frame has no such limit.
      if (++i == args.size() || !parseInt(args[i], value) || value < 0)
        return UsageError(command(), "--seed needs a whole number of 0 or more", err);
      seed = static_cast<uint32_t>(value);
    } else if (args[i].starts_with("--")) {
      return UsageError(command(), "unknown option " + args[i], err);
    } else {
      positional.push_back(args[i]);
    }
  }
  if (positional.size() != 3) return UsageError(command(), "a game folder, a map id and an output file, please", err);
  int32_t mapId;
  if (!parseInt(positional[1], mapId) || mapId <= 0) return UsageError(command(), "bad map id " + positional[1], err);
  std::error_code ec;
  // The error_code forms report a bad path through ec instead of throwing, as this runs outside
  // the try block below.
  std::filesystem::path dir = std::filesystem::absolute(positional[0], ec);
  if (ec || !std::filesystem::is_directory(dir, ec)) {
    err << "veldra-tool: the game folder " << positional[0] << " does not exist\n";
    return kExitFailed;
  }

  // Pictures are found as the game finds them: its folder, then the runtime
  // package named by the user's settings.
  TStartupState& start = Startup();
  start.GameDir = AddBackslash(dir.lexically_normal().string());
  start.ExeDir = platform::ExecutableFolder();
  platform::Platform os;
  os.Settings = platform::CreateUserSettingsStore();
  SetOs(&os);
  platform::ForgetFolderListings();
  // Kept in a variable rather than returned at once, so that success and a caught Exception both
  // reach SetOs(nullptr). The platform object is local, and the global pointer must not outlive
  // it.
  int status;
  try {
    status = render(start.GameDir, mapId, positional[2], counter, seed, err);
  } catch (const Exception& e) {
    err << "veldra-tool: " << e.what() << '\n';
    status = kExitFailed;
  }
  SetOs(nullptr);
  return status;
}

}  // namespace veldra::tool
