// veldra-tool image FILE [--png OUT.png]: loads a picture the way a game sheet
// does and prints its size, depth and the digests of its indices and palette.
#include <ostream>

#include "base/Errors.h"
#include "engine/NimbusSheet.h"
#include "engine/PngWriter.h"
#include "veldra-tool/Command.h"
#include "veldra-tool/Digest.h"

namespace veldra::tool {

namespace {

// Turns a picture into one comparable line of text: size, depth and two SHA-256 digests. After the
// arguments are checked, the picture is loaded into a sheet and the digests are taken from that
// sheet's memory. With --png the same sheet is also drawn onto a board, whose pixels are encoded.
// A picture that fails to load has its message printed on the normal output in place of the digest
// line.
const TCommand& command() { return CommandNamed("image"); }

void printHelp(std::ostream& out) {
  out << "usage: veldra-tool image FILE [--png OUT.png]\n\n"
         "Loads FILE (BMP, PNG or XYZ) exactly as a game picture is loaded and prints\n"
         "  WIDTH HEIGHT 8 SHA256(indices) SHA256(palette)\n"
         "with the indices row by row without padding and the palette as 256 RGB\n"
         "triples. When the game could not load it, prints the game's error text and\n"
         "exits with status 1.\n\n"
         "  --png OUT.png  also write the picture as the sheet shows it\n";
}

}  // namespace

int RunImageCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  std::string file, pngOut;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--help" || args[i] == "-h") {
      printHelp(out);
      return kExitOk;
    } else if (args[i] == "--png") {
      // Stepping onto the value here keeps the loop from reading it as an option or as the
      // picture. If --png comes last, i reaches args.size() and nothing is read.
      if (++i == args.size()) return UsageError(command(), "--png needs a file name", err);
      pngOut = args[i];
    } else if (args[i].starts_with("--")) {
      return UsageError(command(), "unknown option " + args[i], err);
    } else if (file.empty()) {
      file = args[i];
    } else {
      return UsageError(command(), "only one picture file, please", err);
    }
  }
  if (file.empty()) return UsageError(command(), "no picture file given", err);

  TNimbusSheet sheet;
  sheet.AutoSize = true;
  try {
    sheet.LoadImage(file, true);
  } catch (const std::exception& e) {
    out << e.what() << '\n';
    return kExitFailed;
  }

  std::vector<uint8_t> palette;
  palette.reserve(768);
  // Three bytes an entry, in the order red, green, blue: 256 entries give the 768 reserved above.
  for (const TPaletteEntry& e : sheet.Palette) palette.insert(palette.end(), {e.Red, e.Green, e.Blue});
  out << sheet.Width() << ' ' << sheet.Height() << " 8 "
      << Sha256Hex({sheet.Pixels(), static_cast<size_t>(sheet.Width()) * sheet.Height()}) << ' ' << Sha256Hex(palette)
      << '\n';

  if (!pngOut.empty()) {
    TNimbusBoard board(sheet.Width(), sheet.Height());
    board.DrawSheet(0, 0, sheet.Bounds(), sheet);
    // The digest line is already out by now, so a failed write adds its message after it and
    // changes the exit status.
    try {
      WriteFileBytes(pngOut, EncodePngRgb565(board.Width(), board.Height(), board.Pixels(), board.Stride()));
    } catch (const Exception& e) {
      out << e.what() << '\n';
      return kExitFailed;
    }
  }
  return kExitOk;
}

}  // namespace veldra::tool
