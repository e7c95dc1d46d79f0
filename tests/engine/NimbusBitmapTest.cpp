/*
 * Loads picture files through LoadImageFile and TNimbusSheet and compares the results with
 * pictures written or read by libpng, which serves as an independent reference. The first test
 * uses small files made on the spot to pin down how the decoder is chosen and which error text
 * each failure gives. The other two walk the fixture games twice, with the extensions off and then
 * on, so the same picture may be refused in one and must load in the other.
 */
#include "engine/NimbusBitmap.h"
#include "data/StreamUtils.h"

#include <png.h>

#include <filesystem>
#include <set>

#include "base/Errors.h"
#include "engine/NimbusSheet.h"
#include "engine/NimbusXyz.h"
#include "engine/PngOracle.h"
#include "engine/PngWriter.h"
#include "platform/Compatibility.h"
#include "support/TestSupport.h"
#include "platform/FileLookup.h"

namespace veldra {
namespace {

namespace fs = std::filesystem;

// Turns the outcome into text so that a test can compare it in one line. Only Exception is caught;
// anything else escapes and fails the test.
std::string loadError(const std::string& path) {
  try {
    TNimbusBitmap b;
    LoadImageFile(b, path);
  } catch (const Exception& e) {
    return e.what();
  }
  return "(decoded)";
}

TEST(LoadImageFile, ChoosesTheDecoderByTheFirstBytes) {
  test::TempFolder dir;
  TNimbusBitmap picture;
  picture.Reset(3, 2, 8, true);
  picture.Pixels = {1, 2, 3, 4, 5, 6};
  // The same picture as XYZ and as PNG, under misleading names.
  WriteFileBytes(dir.Path() + "a.png", EncodeXyz(picture));
  test::PngPicture png;
  // The palette is 256 entries of three bytes, all black, since only the indices are compared.
  png.width = 3, png.height = 2, png.rows = picture.Pixels, png.palette.assign(768, 0);
  WriteFileBytes(dir.Path() + "b.xyz", test::WritePngWithLibpng(png, 0));
  for (const char* name : {"a.png", "b.xyz"}) {
    TNimbusBitmap b;
    LoadImageFile(b, dir.Path() + name);
    EXPECT_EQ(b.Pixels, picture.Pixels) << name;
  }

  // Three bytes are too few for the first read, so this ends as a stream error although it starts
  // like a bitmap. The five bytes of text.png get past that read and fail in the bitmap decoder
  // instead.
  WriteFileBytes(dir.Path() + "short", {'B', 'M', 0});
  WriteFileBytes(dir.Path() + "text.png", {'h', 'e', 'l', 'l', 'o'});
  EXPECT_EQ(loadError(dir.Path() + "short"), "Stream read error");
  EXPECT_EQ(loadError(dir.Path() + "text.png"), "Invalid Bitmap Image.");  // not PNG or XYZ: read as a bitmap
  EXPECT_EQ(loadError(dir.Path() + "none.png"), "Cannot open file \"" + dir.Path() + "none.png\"");
  // A folder exists but cannot be read as a file, and must be reported like a missing one.
  fs::create_directory(dir.Path() + "folder.png");
  EXPECT_EQ(loadError(dir.Path() + "folder.png"), "Cannot open file \"" + dir.Path() + "folder.png\"");
}

// Every picture of the real games either loads into a sheet exactly as libpng
// reads it, or gives the game's own error for its kind; with the extensions
// on, every one loads (NimbusPngExtraTest tests their colours).
TEST(LoadImageFile, RealGamePictures) {
  VELDRA_REQUIRE_FIXTURES();
  // Holds the extensions off until the end of the test, whatever the setting was before.
  platform::ScopedExtensions kitOnly(false);
  const std::set<std::string> extensions = {".png", ".bmp", ".xyz"};
  int loaded = 0, refused = 0;
  for (const std::string& game : test::FixtureGames())
    for (const auto& entry : fs::recursive_directory_iterator(test::FixtureGamesFolder() + game)) {
      std::string ext = entry.path().extension().string();
      // tolower is undefined for negative values, which a plain char may hold for non-ASCII bytes,
      // hence the cast.
      for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      if (!entry.is_regular_file() || !extensions.count(ext)) continue;
      const std::string path = entry.path().string();
      SCOPED_TRACE(path);
      ASSERT_EQ(ext, ".png") << "the oracle below knows PNG only";
      const test::PngPicture ref = test::ReadPngWithLibpng(platform::ReadFileBytes(path));

      TNimbusSheet sheet;
      sheet.AutoSize = true;
      std::string error;
      try {
        sheet.LoadImage(path, true);
      } catch (const Exception& e) {
        error = e.what();
      }
      // The one kind that loads without the extensions: paletted, 8 bits, not interlaced.
      if (ref.colorType == PNG_COLOR_TYPE_PALETTE && ref.bitDepth == 8 && !ref.interlaced) {
        ASSERT_EQ(error, "");
        // The size checks must stop the test on failure, because the comparison below reads as
        // many sheet pixels as the reference has.
        ASSERT_EQ(sheet.Width(), ref.width);
        ASSERT_EQ(sheet.Height(), ref.height);
        ASSERT_TRUE(std::equal(ref.rows.begin(), ref.rows.end(), sheet.Pixels()));
        // A PNG may store fewer than 256 colours, so only the entries it has are compared, three
        // bytes to each.
        for (size_t i = 0; i * 3 < ref.palette.size(); ++i)
          ASSERT_EQ(sheet.Palette[i], (TPaletteEntry{ref.palette[3 * i], ref.palette[3 * i + 1], ref.palette[3 * i + 2], 0}));
        ++loaded;
      } else {
        // Plain 8-bit RGB is decoded but then refused by the sheet, while other kinds are refused
        // as PNG; hence two messages, matched letter for letter. A refused load leaves the new
        // sheet at width 0.
        bool truecolour = ref.colorType == PNG_COLOR_TYPE_RGB && ref.bitDepth == 8 && !ref.interlaced;
        EXPECT_EQ(error, truecolour ? "Inavlid image format" : "Unsupported PNG Image");
        EXPECT_EQ(sheet.Width(), 0);
        ++refused;
      }
    }
  // Both counts must be above zero, or one of the two branches was never tested.
  EXPECT_GT(loaded, 0);
  EXPECT_GT(refused, 0);
}

TEST(LoadImageFile, RealGamePicturesWithTheExtensions) {
  VELDRA_REQUIRE_FIXTURES();
  platform::ScopedExtensions on(true);
  int beyondKit = 0;
  for (const std::string& game : test::FixtureGames())
    for (const auto& entry : fs::recursive_directory_iterator(test::FixtureGamesFolder() + game)) {
      if (!entry.is_regular_file() || entry.path().extension() != ".png") continue;
      const std::string path = entry.path().string();
      SCOPED_TRACE(path);
      const test::PngPicture ref = test::ReadPngWithLibpng(platform::ReadFileBytes(path));
      TNimbusSheet sheet;
      sheet.AutoSize = true;
      ASSERT_NO_THROW(sheet.LoadImage(path, true));
      ASSERT_EQ(sheet.Width(), ref.width);
      ASSERT_EQ(sheet.Height(), ref.height);
      // Counts the pictures that the test above expects to be refused. Without at least one, this
      // test would show nothing about the extensions.
      beyondKit += !(ref.colorType == PNG_COLOR_TYPE_PALETTE && ref.bitDepth == 8 && !ref.interlaced);
    }
  EXPECT_GT(beyondKit, 0);
}

}  // namespace
}  // namespace veldra
