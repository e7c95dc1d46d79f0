// Automated play: scripted input, screenshots, a per-frame trace and a frame
// limit, driven from the end of every frame wait. Works with a window too.
#pragma once

#include <cstdint>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "engine/NimbusDraw.h"
#include "platform/InputDevices.h"

namespace veldra {

// Reads an input script: lines "FRAME NAME[,NAME...]" or "FRAME -"; blank
// lines and lines starting with '#' are skipped. Throws EUsageError naming the
// line when one cannot be read. The result maps each frame to the
// virtual-key codes (and mouse buttons, as negative codes -1 left, -2 right)
// held from that frame on.
std::map<uint64_t, std::set<int32_t>> ReadInputScript(std::istream& in, const std::string& fileName);

// Keys held by the script, added to those of the real devices.
class TScriptedInput : public platform::InputDevices {
 public:
  explicit TScriptedInput(platform::InputDevices& real) : real_(real) {}
  void Refresh() override { real_.Refresh(); }
  bool IsKeyDown(int vk) override { return held_.count(vk) > 0 || real_.IsKeyDown(vk); }
  bool JoystickCaps(platform::JoystickCaps& caps) override { return real_.JoystickCaps(caps); }
  bool ReadJoystick(platform::JoystickState& state) override { return real_.ReadJoystick(state); }
  uint32_t MouseButtons() override;
  void SetHeld(const std::set<int32_t>& held) { held_ = held; }
  const std::set<int32_t>& Held() const { return held_; }

 private:
  platform::InputDevices& real_;
  std::set<int32_t> held_;
};

class TRunControl {
 public:
  // Opens the script and the trace file (EUsageError / EFileOpenError when it cannot).
  TRunControl(const TRunOptions& options, platform::InputDevices& realInput);

  platform::InputDevices& Input() { return input_; }
  // Fields of a trace line after "wait=N" (for example "frame=12 scene=6").
  std::function<std::string()> TraceFields;
  // Works on this display from now on: applies the script for frame 0 now.
  void Attach(TNimbusDraw& draw);
  // Called at the end of every frame wait with the number of waits so far:
  // trace, the memory note, screenshots, the script, and the frame limit (which
  // ends the program).
  void FrameWaited(uint64_t waits);
  // A line "wait=N note=TEXT" in the trace, for events worth telling apart from frames.
  void Note(const std::string& text);

 private:
  void applyScript(uint64_t frame);

  TScriptedInput input_;
  TNimbusDraw* draw_ = nullptr;
  std::map<uint64_t, std::set<int32_t>> script_;
  std::multimap<uint64_t, std::string> screenshots_;
  std::unique_ptr<std::ofstream> trace_;
  int64_t frameLimit_ = -1;
  int64_t memoryEvery_ = 0;
  uint64_t waits_ = 0;
};

}  // namespace veldra
