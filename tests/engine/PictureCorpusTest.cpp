// The fuzz corpora of the picture readers, replayed through the path a game's
// picture takes: every file loads, or is refused with one of the program's own
// errors. The files named finding-* are inputs a fuzzer found faults with.
#include <filesystem>
#include <map>

#include "base/Errors.h"
#include "data/StreamUtils.h"
#include "engine/NimbusBitmap.h"
#include "engine/NimbusSheet.h"
#include "support/TestSupport.h"
#include "platform/FileLookup.h"

namespace veldra {
namespace {

namespace fs = std::filesystem;

// The error text, or "" when the picture loaded into a sheet.
std::string loadThroughSheet(const std::vector<uint8_t>& bytes) {
  try {
    TNimbusBitmap bitmap;
    LoadImageBytes(bitmap, bytes);
    EXPECT_EQ(bitmap.Pixels.size(), static_cast<size_t>(bitmap.Width) * bitmap.Height * bitmap.BytesPerPixel());
    TNimbusSheet sheet;
    sheet.AutoSize = true;
    sheet.LoadFromBitmap(bitmap);
    return "";
  } catch (const EAssertionFailure& e) {
    ADD_FAILURE() << "an assertion is no answer to a broken file: " << e.what();
    return e.what();
  } catch (const Exception& e) {
    return e.what();
  }
}

TEST(PictureCorpus, EveryFileLoadsOrIsRefusedWithTheProgramsOwnError) {
  // What the findings must give now.
  const std::map<std::string, std::string> findings = {
      {"finding-zero-width.png", "Invalid PNG Image"},  // its IEND length is broken too
      {"finding-no-columns.png", "Invalid Bitmap Image."},
      {"finding-zero-width-tall.bmp", "Invalid Bitmap Image."},
      {"finding-rows-missing.bmp", "Invalid Bitmap Image."},
  };
  size_t seen = 0, findingsSeen = 0;
  for (const char* target : {"Png", "PngExtra", "Xyz", "Bmp"}) {
    for (const auto& entry : fs::directory_iterator(fs::path(VELDRA_SOURCE_DIR) / "fuzz" / "corpus" / target)) {
      const std::string name = entry.path().filename().string();
      SCOPED_TRACE(name);
      const std::string error = loadThroughSheet(platform::ReadFileBytes(entry.path().string()));
      ++seen;
      if (auto it = findings.find(name); it != findings.end()) {
        EXPECT_EQ(error, it->second);
        ++findingsSeen;
      }
    }
  }
  EXPECT_GT(seen, findings.size());
  EXPECT_EQ(findingsSeen, findings.size()) << "a finding's file is missing from fuzz/corpus/";
}

// A bitmap header may promise any size; the rows are looked for before the
// picture is made, so a short file costs no memory (the bitmap is untouched).
TEST(PictureCorpus, MissingRowsAreRefusedBeforeThePictureIsMade) {
  const auto bytes = platform::ReadFileBytes(std::string(VELDRA_SOURCE_DIR) + "/fuzz/corpus/Bmp/finding-rows-missing.bmp");
  TNimbusBitmap bitmap;
  bitmap.Reset(2, 3, 8, true);
  EXPECT_THROW(LoadImageBytes(bitmap, bytes), EInvalidGraphic);
  EXPECT_EQ(bitmap.Width, 2);
  EXPECT_EQ(bitmap.Height, 3);
}

}  // namespace
}  // namespace veldra
