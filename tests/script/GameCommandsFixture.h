// The interpreter run on the test world with the game's actors: command
// lists built in memory, run command by command.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "app/SaveData.h"
#include "field/FieldWorldSupport.h"
#include "field/LGD_Event.h"
#include "platform/Platform.h"
#include "script/LGD_Scripter.h"

namespace veldra::test {

// Everything after the code has a default, so a command without parameters can be written as
// {scLoop}.
struct Line {
  int32_t Code;
  int32_t Indent = 0;
  std::vector<int32_t> Params = {};
  std::string Text = "";
};

class GameCommands : public ::testing::Test {
 public:
  GameCommands() {
    // The startup state outlives a single test and must not carry over from the one before.
    Startup() = TStartupState{};
    os_ = platform::CreateHeadlessPlatform();
    os_->Settings = platform::CreateMemorySettingsStore();
    // Only lent: os_ keeps the ownership, so the destructor takes the pointer back before os_ is
    // destroyed.
    SetOs(os_.get());
    world_.DataBase.Actors.Obtain(1).Name = "Alex";
    world_.DataBase.Actors.Obtain(2).Name = "Brie";
    world_.DataBase.Conditions.Resize(3);
    world_.DataBase.Skills.Resize(5);
    world_.DataBase.Items.Resize(6);
    world_.DataBase.CommonEvents.Clear();
    save_ = std::make_unique<TLcfgSaveData>();
    save_->Actors.Reset();
    world_.HeroWalker.X = world_.HeroWalker.Y = 0;
  }
  ~GameCommands() override {
    // Goes before the platform is cleared, so the save data is never destroyed without one.
    save_.reset();
    SetOs(nullptr);
  }

  TLcfEventScriptList& list(std::initializer_list<Line> lines) {
    // Held by pointer in lists_, so the returned reference stays valid when later lists are added
    // and until the fixture is destroyed.
    auto& commands = *lists_.emplace_back(std::make_unique<TLcfEventScriptList>());
    for (const Line& line : lines) {
      TLcfEventScriptLine& added = commands.AddLine();
      added.Code = line.Code;
      added.Indent = line.Indent;
      added.Params = line.Params;
      added.String = line.Text;
    }
    // The closing line is added here; callers leave it out.
    commands.AddLine().Code = scEnd;
    return commands;
  }
  // Runs the lines to their end (or to a wait), command by command.
  void run(std::initializer_list<Line> lines) {
    world_.Foreground.Push(0, list(lines));
    // A false from ExecuteNext ends the run early, as at a wait. The bound of 1000 keeps a script
    // that loops forever from hanging the test.
    for (int32_t i = 0; i < 1000 && world_.Foreground.IsRunning(); ++i)
      if (!world_.Foreground.ExecuteNext()) break;
  }
  // The labels passed while the lines run.
  std::vector<int32_t> labels(std::initializer_list<Line> lines) {
    std::vector<int32_t> seen;
    world_.Foreground.Push(0, list(lines));
    for (int32_t i = 0; i < 1000 && world_.Foreground.IsRunning(); ++i) {
      const TLcfgScriptData* top = world_.Foreground.TopFrame();
      // Read before the step, because executing the line moves the index on. A label thus counts
      // when the run reaches it, and a skipped branch leaves none.
      const TLcfEventScriptLine* line = top->LineAt(top->Index);
      if (line && line->Code == scLabel) seen.push_back(line->GetParam(0));
      if (!world_.Foreground.ExecuteNext()) break;
    }
    return seen;
  }
  TLcfgSystem& system() { return world_.System(); }
  int32_t var(int32_t id) { return world_.System().GetVariable(id); }
  TLcfgPartyInfo& party() { return world_.PartyState; }
  TLcfgPlayerItem& actor(int32_t id) { return save_->Actors.ActorById(id); }
  TLcfMessageWindow& window() { return *world_.Window; }

  std::unique_ptr<platform::Platform> os_;
  TTestWorld world_{NewMapEvent};
  std::unique_ptr<TLcfgSaveData> save_;
  std::deque<std::unique_ptr<TLcfEventScriptList>> lists_;
};

}  // namespace veldra::test
