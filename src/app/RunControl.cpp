/*
 * Drives a run from a script: which keys are held from which frame, which frames are saved as
 * pictures, what is traced and when the run ends. The constructor reads the script and opens the
 * trace, Attach() must then supply the display and applies frame 0, and FrameWaited() does the
 * rest once per wait. Scripted keys take two ways, as state through TScriptedInput and as key-down
 * events injected into the display.
 */
#include "app/RunControl.h"

#include <charconv>
#include <sstream>

#include "engine/PngWriter.h"
#include "platform/KeyCodes.h"
#include "platform/ProcessMemory.h"

namespace veldra {

namespace vk = platform::vk;

namespace {

constexpr int32_t kMouseLeft = -1, kMouseRight = -2;

bool keyOfName(const std::string& name, int32_t& key) {
  static const std::map<std::string, int32_t> names = {
      {"down", vk::kDown}, {"left", vk::kLeft}, {"right", vk::kRight}, {"up", vk::kUp},
      {"decision", vk::kReturn}, {"cancel", vk::kEscape}, {"mouse-left", kMouseLeft},
      {"mouse-right", kMouseRight}, {"shift", vk::kShift}, {"ctrl", vk::kControl},
      {"plus", vk::kAdd}, {"minus", vk::kSubtract}, {"multiply", vk::kMultiply},
      {"divide", vk::kDivide}, {"decimal", vk::kDecimal}, {"f4", vk::kF4}, {"f5", vk::kF5},
      {"f9", vk::kF9}, {"f10", vk::kF10}, {"f12", vk::kF12}, {"alt", vk::kMenu}};
  // A digit's virtual-key code is its character code, so "7" gives 55.
  if (name.size() == 1 && name[0] >= '0' && name[0] <= '9') {
    key = name[0];
    return true;
  }
  auto it = names.find(name);
  if (it == names.end()) return false;
  key = it->second;
  return true;
}

}  // namespace

std::map<uint64_t, std::set<int32_t>> ReadInputScript(std::istream& in, const std::string& fileName) {
  std::map<uint64_t, std::set<int32_t>> script;
  std::string line;
  for (int lineNo = 1; std::getline(in, line); ++lineNo) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::istringstream words(line);
    std::string frameText, names, extra;
    words >> frameText >> names >> extra;
    if (frameText.empty() || frameText[0] == '#') continue;
    auto fail = [&](const std::string& why) {
      throw EUsageError(fileName + ":" + std::to_string(lineNo) + ": " + why);
    };
    uint64_t frame = 0;
    auto [end, ec] = std::from_chars(frameText.data(), frameText.data() + frameText.size(), frame);
    // The parse stops at the first non-digit and takes no sign, so "12x" and "-1" both fail here,
    // as does a number too large for 64 bits.
    if (ec != std::errc() || end != frameText.data() + frameText.size()) fail("\"" + frameText + "\" is not a frame number");
    if (names.empty() || !extra.empty()) fail("expected FRAME NAME[,NAME...] or FRAME -");
    std::set<int32_t> held;
    if (names != "-") {
      std::istringstream list(names);
      std::string name;
      while (std::getline(list, name, ',')) {
        int32_t key = 0;
        if (!keyOfName(name, key)) fail("unknown input name \"" + name + "\"");
        held.insert(key);
      }
    }
    // A later line for the same frame replaces the earlier. "-" stores an empty set, which
    // releases all scripted keys, whereas a frame without a line leaves them as they are.
    script[frame] = held;
  }
  return script;
}

uint32_t TScriptedInput::MouseButtons() {
  uint32_t buttons = real_.MouseButtons();
  if (held_.count(kMouseLeft)) buttons |= 1;
  if (held_.count(kMouseRight)) buttons |= 2;
  return buttons;
}

TRunControl::TRunControl(const TRunOptions& options, platform::InputDevices& realInput)
    : input_(realInput), frameLimit_(options.Frames), memoryEvery_(options.MemoryEvery) {
  if (!options.InputFile.empty()) {
    std::ifstream in(options.InputFile);
    if (!in) throw EFileOpenError(options.InputFile);
    script_ = ReadInputScript(in, options.InputFile);
  }
  for (const auto& s : options.Screenshots) screenshots_.emplace(s.Frame, s.File);
  if (!options.TraceFile.empty()) {
    trace_ = std::make_unique<std::ofstream>(options.TraceFile, std::ios::trunc);
    if (!*trace_) throw EFileOpenError(options.TraceFile);
  }
}

void TRunControl::Attach(TNimbusDraw& draw) {
  // Set first, since applyScript() injects keys into it.
  draw_ = &draw;
  applyScript(0);
  if (frameLimit_ == 0) draw.Terminate();
}

void TRunControl::applyScript(uint64_t frame) {
  auto it = script_.find(frame);
  if (it == script_.end()) return;
  // Copied before SetHeld() overwrites it, so that only keys not held before get a key-down; mouse
  // codes are negative and get none.
  std::set<int32_t> before = input_.Held();
  input_.SetHeld(it->second);
  bool alt = it->second.count(vk::kMenu) > 0;
  for (int32_t key : it->second)
    if (key > 0 && !before.count(key)) draw_->InjectKeyDown(key, alt && key != vk::kMenu);
}

void TRunControl::Note(const std::string& text) {
  if (trace_) *trace_ << "wait=" << waits_ << " note=" << text << '\n';
}

void TRunControl::FrameWaited(uint64_t waits) {
  // Stored first because Note() writes it.
  waits_ = waits;
  if (trace_) {
    *trace_ << "wait=" << waits;
    if (TraceFields) *trace_ << ' ' << TraceFields();
    *trace_ << '\n';
  }
  if (memoryEvery_ > 0 && waits % static_cast<uint64_t>(memoryEvery_) == 0)
    Note("rss=" + std::to_string(platform::ResidentKilobytes()));
  // Frames count from 0 and waits from 1: the first wait saves the pictures for frame 0 and then
  // applies the script for frame 1. With a limit of 10, the last call still saves frame 9 before
  // it ends the run.
  auto range = screenshots_.equal_range(waits - 1);
  for (auto it = range.first; it != range.second; ++it) {
    const auto& frame = draw_->PresentedFrame();
    WriteFileBytes(it->second,
                   EncodePngRgb565(platform::kScreenWidth, platform::kScreenHeight, frame.data(), platform::kScreenWidth));
  }
  applyScript(waits);
  if (frameLimit_ >= 0 && waits >= static_cast<uint64_t>(frameLimit_)) {
    if (trace_) trace_->flush();
    draw_->Terminate();
    throw ENimbusDrawAbort();
  }
}

}  // namespace veldra
