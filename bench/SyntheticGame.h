// A large game made up for the start-up benchmarks, with the project's writers.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "data/DataBaseObj.h"

namespace veldra {

// Fills the database until it is about `bytes` bytes, shaped like a large real
// game's: battle animations of many frames of many cells (the bulk), troops with
// battle event pages, and items, skills and monsters named in Shift-JIS (those
// tables are replaced).
inline void AddGameBulk(TLcfDataBase& dataBase, size_t bytes) {
  const std::string kana = "\x83\x58\x83\x89\x83\x43\x83\x80";  // four katakana
  auto named = [&](TCatalogItem& item, const char* what) { item.Name = kana + what + std::to_string(item.Id); };
  dataBase.Items.Resize(400);
  for (auto& it : dataBase.Items.Items()) {
    auto& item = static_cast<TLcfItemItem&>(*it);
    named(item, " item ");
    item.Description = kana + " heals a little, " + std::to_string(item.Id);
    item.Price = item.Id * 10;
    item.Attack = item.Id % 50;
  }
  dataBase.Skills.Resize(300);
  for (auto& it : dataBase.Skills.Items()) {
    auto& skill = static_cast<TLcfSkillItem&>(*it);
    named(skill, " skill ");
    skill.Description = kana + " a skill";
    skill.Text1 = kana + " casts it!";
  }
  dataBase.Monsters.Resize(200);
  for (auto& it : dataBase.Monsters.Items()) named(*it, " monster ");
  dataBase.Troops.Resize(300);
  for (auto& it : dataBase.Troops.Items()) {
    auto& troop = static_cast<TLcfMonGroupItem&>(*it);
    named(troop, " troop ");
    for (int32_t m = 0; m < 4; ++m) {
      TLcfMonGroupMonsterItem& member = troop.Members.Add();
      member.MonsterId = (troop.Id + m) % 200 + 1;
      member.X = 40 + 60 * m;
      member.Y = 100;
    }
    troop.Pages.Clear();
    for (int32_t p = 0; p < 3; ++p) {
      TLcfBattleEventPageItem& page = troop.Pages.Add();
      page.Trigger.Flags = 1;
      page.Script.Clear();
      for (int32_t line = 0; line < 20; ++line) {
        TLcfEventScriptLine& l = page.Script.AddLine();
        l.Code = line % 2 ? 10110 : 11330;
        if (line % 2) l.String = kana + " appears!";
        else l.Params = {0, 2, 0, 1};
      }
      page.Script.AddLine();
    }
  }
  dataBase.Animations.Clear();
  auto addAnimation = [&] {
    TLcfAnimationItem& animation = dataBase.Animations.Add();
    named(animation, " animation ");
    animation.FileName = "Attack" + std::to_string(animation.Id % 9);
    for (int32_t t = 1; t <= 4; ++t) {
      TLcfAnimationTimingItem& timing = animation.Timings.Add();
      timing.Frame = t * 3;
      timing.Sound.FileName = "Slash" + std::to_string(t);
      timing.FlashScope = 1;
    }
    animation.Frames.Clear();
    for (int32_t f = 0; f < 24; ++f) {
      TLcfAnimationPatternItem& frame = animation.Frames.Add();
      for (int32_t c = 0; c < 8; ++c) {
        TLcfAnimationCellItem& cell = frame.Cells.Add();
        cell.Cell = (f + c) % 25;
        cell.X = c * 12 - 40;
        cell.Y = f * 2 - 20;
        cell.Zoom = 80 + f;
        cell.Transparency = c * 5;
      }
    }
  };
  // Animations are all about the same size: add what is missing, then check.
  WriteStream out;
  dataBase.SaveToStream(out);
  const size_t rest = out.Size();
  addAnimation();
  for (;;) {
    out.Clear();
    dataBase.SaveToStream(out);
    if (out.Size() >= bytes) return;
    const size_t perAnimation = (out.Size() - rest) / static_cast<size_t>(dataBase.Animations.Count());
    for (size_t n = (bytes - out.Size()) / perAnimation + 1; n > 0; --n) addAnimation();
  }
}

// A database of its own of about `bytes` bytes, as stored.
inline std::vector<uint8_t> SyntheticGameDataBase(size_t bytes) {
  auto dataBase = std::make_unique<TLcfDataBase>();
  AddGameBulk(*dataBase, bytes);
  WriteStream out;
  dataBase->SaveToStream(out);
  return out.TakeBytes();
}

}  // namespace veldra
