/*
 * Runs the command line of the tool inside the test process and checks its exit status and what it
 * writes to two string streams. The fixture writes one small picture as both PNG and XYZ from the
 * same indices and palette, so the expected digests come from those vectors and not from a
 * decoder. The hash is first checked against fixed digests, because the picture tests use it for
 * their own expectations. The last test runs the command over the PNG files of the fixture games.
 */
#include <zlib.h>

#include <filesystem>
#include <regex>
#include <set>
#include <sstream>

#include "data/StreamUtils.h"
#include "engine/NimbusPng.h"
#include "engine/NimbusSheet.h"
#include "engine/NimbusXyz.h"
#include "engine/PngWriter.h"
#include "platform/Compatibility.h"
#include "support/TestSupport.h"
#include "veldra-tool/Command.h"
#include "veldra-tool/Digest.h"
#include "platform/FileLookup.h"

namespace veldra::tool {
namespace {

struct ToolRun {
  int status;
  std::string out, err;
};

// Keeps the two streams apart, so that a test can tell an answer on out from a complaint on err.
ToolRun run(const std::vector<std::string>& args) {
  std::ostringstream out, err;
  int status = RunTool(args, out, err);
  return {status, out.str(), err.str()};
}

TEST(Sha256Hex, KnownDigests) {
  EXPECT_EQ(Sha256Hex({}), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  const std::string abc = "abc";
  EXPECT_EQ(Sha256Hex({reinterpret_cast<const uint8_t*>(abc.data()), abc.size()}),
            "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

// A small 8-bit indexed PNG built by hand (filter bytes 0).
std::vector<uint8_t> indexedPng(uint32_t w, uint32_t h, const std::vector<uint8_t>& indices,
                                const std::vector<uint8_t>& palette) {
  // PNG data has a filter byte before each row: 3 by 2 pixels give 2 * (1 + 3) = 8 bytes. The
  // indices must hold w * h entries, or the row iterators run past their end.
  std::vector<uint8_t> raw;
  for (uint32_t y = 0; y < h; ++y) {
    raw.push_back(0);
    raw.insert(raw.end(), indices.begin() + y * w, indices.begin() + (y + 1) * w);
  }
  std::vector<uint8_t> packed(compressBound(raw.size()));
  // On entry n is the room in the buffer, on return the bytes really written; the resize then cuts
  // off the unused tail.
  uLongf n = packed.size();
  compress(packed.data(), &n, raw.data(), raw.size());
  packed.resize(n);
  std::vector<uint8_t> out = {137, 80, 78, 71, 13, 10, 26, 10};
  // A chunk is a big-endian length, a type of four letters, the data and a CRC. The length counts
  // the data alone: a palette of 18 bytes gives 0, 0, 0, 18.
  auto chunk = [&](const char* type, const std::vector<uint8_t>& data) {
    for (int s = 24; s >= 0; s -= 8) out.push_back(uint8_t(data.size() >> s));
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    out.insert(out.end(), 4, 0);  // CRCs are not checked
  };
  // Only the low byte of each size is written, so width and height must stay below 256. The 8 and
  // 3 stand for 8 bits per pixel with a palette.
  chunk("IHDR", {0, 0, 0, uint8_t(w), 0, 0, 0, uint8_t(h), 8, 3, 0, 0, 0});
  chunk("PLTE", palette);
  chunk("IDAT", packed);
  chunk("IEND", {});
  return out;
}

class ImageCommand : public testing::Test {
 protected:
  void SetUp() override {
    indices_ = {0, 1, 2, 3, 4, 5};
    palette_.assign(768, 0);
    // The values wrap at 256. Entry 5 is made of bytes 15 to 17, so it is (75, 80, 85), the colour
    // that the test of the written PNG looks up.
    for (int i = 0; i < 768; ++i) palette_[i] = uint8_t(i * 5);
    // 18 bytes are 6 entries, just enough for the indices 0 to 5; the XYZ file below gets all 256.
    WriteFileBytes(dir_.Path() + "p.png", indexedPng(3, 2, indices_, std::vector<uint8_t>(palette_.begin(), palette_.begin() + 18)));
    TNimbusBitmap b;
    b.Reset(3, 2, 8, true);
    b.Pixels = indices_;
    for (int i = 0; i < 256; ++i) b.Palette[i] = {palette_[3 * i], palette_[3 * i + 1], palette_[3 * i + 2], 0};
    WriteFileBytes(dir_.Path() + "p.xyz", EncodeXyz(b));
    const uint8_t rgb[12] = {};
    WriteFileBytes(dir_.Path() + "true.png", EncodePngRgb(2, 2, rgb));
    // The last byte of the PNG signature should be 10; here it is 11, and nothing follows it.
    WriteFileBytes(dir_.Path() + "broken.png", {137, 'P', 'N', 'G', 13, 10, 26, 11});
  }

  // The palette must be the full 768 bytes, since the digest covers all 256 entries even when the
  // file holds fewer.
  std::string expectedLine(const std::vector<uint8_t>& palette) const {
    return "3 2 8 " + Sha256Hex(indices_) + " " + Sha256Hex(palette) + "\n";
  }

  test::TempFolder dir_;
  std::vector<uint8_t> indices_, palette_;
};

TEST_F(ImageCommand, PrintsSizeDepthAndDigests) {
  ToolRun xyz = run({"image", dir_.Path() + "p.xyz"});
  EXPECT_EQ(xyz.status, 0);
  EXPECT_EQ(xyz.out, expectedLine(palette_));
  // The PNG has 6 palette entries: the other 250 are black in the digest.
  std::vector<uint8_t> shortPalette(palette_.begin(), palette_.begin() + 18);
  shortPalette.resize(768, 0);
  ToolRun png = run({"image", dir_.Path() + "p.png"});
  EXPECT_EQ(png.status, 0);
  EXPECT_EQ(png.out, expectedLine(shortPalette));
  EXPECT_EQ(png.err, "");
}

TEST_F(ImageCommand, PrintsTheGameErrorAndFails) {
  // The refusal of true.png depends on this setting: with the extensions on, the same file loads,
  // as the next test shows.
  platform::ScopedExtensions kitOnly(false);
  struct {
    std::string file, text;
  } cases[] = {{"true.png", "Inavlid image format"},
               {"broken.png", "Invalid PNG Image"},
               {"none.bmp", "Cannot open file \"" + dir_.Path() + "none.bmp\""}};
  for (const auto& c : cases) {
    ToolRun r = run({"image", dir_.Path() + c.file});
    EXPECT_EQ(r.status, 1) << c.file;
    // A picture that fails to load is reported on out with status 1, whereas wrong usage leaves
    // out empty and writes to err with status 2.
    EXPECT_EQ(r.out, c.text + "\n");
  }
}

TEST_F(ImageCommand, WithTheExtensionsATruecolourPictureLoads) {
  platform::ScopedExtensions on(true);
  ToolRun r = run({"image", dir_.Path() + "true.png"});
  EXPECT_EQ(r.status, 0);
  // Four black pixels: all entry 1, black.
  std::vector<uint8_t> palette(768, 0);
  EXPECT_EQ(r.out, "2 2 8 " + Sha256Hex(std::vector<uint8_t>(4, 1)) + " " + Sha256Hex(palette) + "\n");
}

TEST_F(ImageCommand, WritesWhatTheSheetShows) {
  const std::string out = dir_.Path() + "shown.png";
  ASSERT_EQ(run({"image", dir_.Path() + "p.xyz", "--png", out}).status, 0);
  TNimbusBitmap shown;
  DecodePng(shown, platform::ReadFileBytes(out));
  ASSERT_EQ(shown.Width, 3);
  // The source is indexed, but the written picture has 24 bits per pixel, because it holds the
  // colours as shown and no palette.
  ASSERT_EQ(shown.BitsPerPixel, 24);
  // Index 5 is (75, 80, 85): 5/6/5 bits (9, 20, 10), widened again to 8 bits.
  const uint8_t* last = shown.Row(1) + 2 * 3;
  // The bytes of a pixel lie blue first, hence the reversed order. Widening repeats the top bits:
  // 9 * 8 + 2 = 74, 20 * 4 + 1 = 81 and 10 * 8 + 2 = 82.
  EXPECT_EQ((std::vector<int>{last[2], last[1], last[0]}), (std::vector<int>{74, 81, 82}));
}

TEST_F(ImageCommand, UsageErrorsAndHelp) {
  // In turn: no command, an unknown one, no file, two files, an option without its value, and an
  // unknown option.
  for (const auto& args : std::vector<std::vector<std::string>>{
           {}, {"nonsense"}, {"image"}, {"image", "a", "b"}, {"image", "a", "--png"}, {"image", "--frobnicate", "a"}}) {
    ToolRun r = run(args);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err, "");
  }
  ToolRun help = run({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("image FILE [--png OUT.png]"), std::string::npos);
  ToolRun imageHelp = run({"image", "--help"});
  EXPECT_EQ(imageHelp.status, 0);
  EXPECT_NE(imageHelp.out.find("SHA256(indices)"), std::string::npos);
}

TEST(ImageCommandRealGames, EveryPictureGivesALineOrTheGameError) {
  VELDRA_REQUIRE_FIXTURES();
  // The depth is fixed at 8, so a truecolour picture must also come out indexed. The match covers
  // the whole output, which allows exactly one line.
  const std::regex line("[0-9]+ [0-9]+ 8 [0-9a-f]{64} [0-9a-f]{64}\n");
  const std::set<std::string> errors = {"Inavlid image format\n", "Unsupported PNG Image\n"};
  for (bool extensions : {false, true}) {
    for (const std::string& game : test::FixtureGames())
      for (const auto& entry : std::filesystem::recursive_directory_iterator(test::FixtureGamesFolder() + game)) {
        // The comparison is exact, so a name ending in ".PNG" is passed over.
        if (entry.path().extension() != ".png") continue;
        platform::ScopedExtensions setting(extensions);
        ToolRun r = run({"image", entry.path().string()});
        // An error is accepted only with the extensions off, and only one of the two texts above;
        // with them on, each of these files must load.
        if (r.status == 0)
          EXPECT_TRUE(std::regex_match(r.out, line)) << entry.path() << ": " << r.out;
        else
          EXPECT_TRUE(!extensions && r.status == 1 && errors.count(r.out)) << entry.path() << ": " << r.out;
      }
  }
}

}  // namespace
}  // namespace veldra::tool
