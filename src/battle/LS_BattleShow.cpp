// What the battle shows besides its windows: the battle animations on the
// troop and on the actors, the monsters' sprites with their blink, fade and
// explosion, the actors in the poses of their battler graphics, per-battler
// flashes and shakes, and the damage popups. Every timer advances in
// updatePresentation (once a frame, from frameUpdate); the drawing only reads.
#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <string_view>

#include "battle/LS_Battle.h"
#include "data/DataBaseObj.h"
#include "engine/NimbusDraw.h"
#include "field/LGD_Screen.h"
#include "game/GameGlobals.h"
#include "game/GamePictures.h"
#include "game/GR_System.h"
#include "game/LGD_System.h"
#include "input/MultiInput.h"
#include "party/LGD_Monster.h"
#include "party/LGD_PartyInfo.h"
#include "party/LGD_Player.h"
#include "script/LGD_Scripter.h"

namespace veldra {

namespace {

TNimbusBoard& board() { return GameDisplay().ScreenBoard; }

// A shake offset as drawn: saved screen shakes are used as read, and no
// offset moves anything further than this.
int32_t shake(int32_t offset) { return std::clamp(offset, -10000, 10000); }

// Counted once per stepPlayer call, so the pause holds a waiting caller for 20 display frames.
constexpr int32_t kPauseSteps = 20;      // the troop's pause without animation
constexpr int32_t kActorHalf = 24;       // actors are 48 x 48
constexpr int32_t kPoseFrameSize = 48;   // a pose strip holds three such frames
constexpr int32_t kWeaponFrameSize = 64; // a weapon strip holds three 64 x 64 frames
constexpr int32_t kMissTerm = 39;
constexpr int32_t kDamageColour = 0, kHealColour = 9;
// Adding 1 or 2 to a timer below this limit cannot overflow an int32_t. The limit is a multiple of
// 256, so the low byte that drives a flying monster's bob runs on without a jump at the wrap.
constexpr int32_t kMotionLimit = 1 << 30;  // motion timers wrap here (only their low values matter)

// Poses of the battler animation sets, 0-based.
enum TPoseIndex : int32_t {
  piIdle = 0, piRightHand = 1, piLeftHand = 2, piSkill = 3, piDead = 4, piDamage = 5, piWalkForward = 8,
  piWalkBack = 9, piVictory = 10, piItem = 11, piDefend = 7
};

// A monster whose Hp has run out is still drawn while its fade or explosion timer runs, and
// vanishes when that timer reaches 0.
bool isMonsterDrawn(const TLcfgMonsterItem& m) {
  return (m.Present && m.Hp > 0) || m.FadeTimer > 0 || m.ExplodeTimer > 0;
}

// The motion states in which a pose that is an animation loops.
bool posesLoop(uint8_t pose) {
  // In the states not listed here drawActor plays the animation once and then holds its last
  // frame.
  return pose == upAttack1 || pose == upAttack2 || pose == upCasting || pose == upUsingItem || pose == upDead ||
         pose == upDefending;
}

// Null when the actor has no set or the database lacks it. drawActor then falls back to the plain
// figure, and weaponStrip finds no weapon.
const TLcfAnimation2Item* battlerSet(const TLcfgPlayerItem& actor) {
  const int32_t id = actor.GetBattlerAnimation();
  return id > 0 ? GameDataBase().BattlerAnimations.Find(id) : nullptr;
}

// A popup's picture: its text in the skin's font on a see-through sheet.
void drawPopup(TLcfSystemGraphic& skin, TNimbusSheet& sheet, int32_t colour, std::string_view text) {
  // The sheet is 64 pixels wide, but drawPopups copies only the left 48, so text beyond that is
  // cut off.
  sheet.SetSize(64, 16);
  sheet.FillIndex(sheet.Bounds(), 0);
  sheet.Transparent = true;
  sheet.Palette = skin.Skin.Palette;
  sheet.RebuildColorTable();
  skin.DrawText(sheet, 0, 0, colour, text);
}

}  // namespace

// ---- the start

void TLcfBattleScene::faceAtStart() {
  // Facing 0 draws the picture as it is and 1 draws it mirrored, for both sides. An actor at 0
  // looks left and at 1 right; a monster at 0 looks right and at 1 left. The positions must be set
  // before this runs, since the choice compares X values.
  TLcfgPartyInfo& party = host_.Party();
  TLcfgMonster& troop = rules_->Troop;
  const int32_t condition = rules_->Formation;
  // Battlers that are not present do not count, so a hidden one turns nobody around.
  auto anyMonster = [&](auto test) {
    for (int32_t i = 0; i < troop.Size(); ++i)
      if (troop.MonsterAt(i).Present && test(troop.MonsterAt(i))) return true;
    return false;
  };
  auto anyActor = [&](auto test) {
    for (int32_t i = 0; i < party.MemberCount(); ++i)
      if (party.MemberAt(i)->Present && test(*party.MemberAt(i))) return true;
    return false;
  };
  for (int32_t k = 0; k < party.MemberCount(); ++k) {
    TLcfgPlayerItem& a = *party.MemberAt(k);
    // Formation 2 and the default differ when the other side stands on both sides of a battler or
    // level with it. An actor at X 160 between monsters at 100 and 220 gets 1 in formation 2, but
    // 0 by default, because one monster to the left is enough there.
    if (condition == 2)
      a.Facing = anyMonster([&](const TLcfgMonsterItem& m) { return m.X >= a.X; }) ? 1 : 0;
    else if (condition == 3 || condition == 4)
      a.Facing = k % 2;
    else
      a.Facing = anyMonster([&](const TLcfgMonsterItem& m) { return a.X >= m.X; }) ? 0 : 1;
  }
  // Counts the present monsters passed so far, so the alternation in formations 3 and 4 runs over
  // the visible ones. With present, hidden, present the first gets (0 + 1) % 2 = 1 and the third
  // (1 + 1) % 2 = 0; the hidden one between them does not shift the pattern.
  int32_t presentBefore = 0;
  for (int32_t i = 0; i < troop.Size(); ++i) {
    TLcfgMonsterItem& m = troop.MonsterAt(i);
    if (condition == 2)
      m.Facing = anyActor([&](const TLcfgPlayerItem& a) { return m.X >= a.X; }) ? 1 : 0;
    else if (condition == 3 || condition == 4)
      m.Facing = (presentBefore + 1) % 2;
    else
      m.Facing = anyActor([&](const TLcfgPlayerItem& a) { return a.X >= m.X; }) ? 0 : 1;
    if (m.Present) ++presentBefore;
  }
}

// ---- animations

void TLcfBattleScene::ShowAnimation(int32_t animationId, const std::vector<TLcfgUnitItem*>& targets, bool wait) {
  // The first target decides the side for the whole list, so a call must not mix actors and
  // monsters. An empty list goes to the troop's player.
  const bool onActors = !targets.empty() && targets.front()->IsActor();
  TBattleAnimationPlayer& player = onActors ? actorPlayer_ : troopPlayer_;
  // A new animation replaces whatever this player was still showing; the other side's player goes
  // on undisturbed.
  player.Targets = targets;
  player.AnimationId = animationId;
  player.Tick = 0;
  player.Playing = true;
  if (animationId == 0) {
    // Nothing is left to play, so a call with `wait` returns at once.
    if (onActors) player.Playing = false;  // only the troop's player pauses
  } else {
    player.Graphic.Load(GameDataBase().Animations.Get(animationId), false, false);
  }
  if (!wait) return;
  TMultiInput& input = host_.Input();
  // The loop draws whole battle frames itself. Playing is cleared by stepPlayer, which is reached
  // through frameUpdate, so without that call the loop would not end.
  while (player.Playing) {
    input.Update();
    frameUpdate();
    DrawFrame();
  }
}

void TLcfBattleScene::stepPlayer(TBattleAnimationPlayer& player) {
  if (!player.Playing) return;
  // The sound comes on the first step only. The 20th step brings Tick to 20 and stops the player.
  if (player.AnimationId == 0) {
    if (player.Tick == 0) PlaySystemSound(ssMonsterAction);
    if (++player.Tick >= kPauseSteps) player.Playing = false;
    return;
  }
  TLcfAnimationGraphic& graphic = player.Graphic;
  // Tick goes up before it is used, so the first step works with Tick 1. An animation frame covers
  // two ticks: with 10 frames, ticks 18 and 19 show frame 9 and tick 20 ends the animation.
  ++player.Tick;
  // Without targets the animation runs for its timings, which may outlast its
  // frames: the tables answer nothing past their ends.
  const int64_t length = player.Targets.empty() ? graphic.TimingLength() : graphic.FrameCount();
  if (player.Tick >= 2 * length) {
    player.Playing = false;
    return;
  }
  const int32_t frame = player.Tick / 2;
  TLcfgScreen& screen = host_.Screen();
  const TAnimationFlash flash = graphic.ScreenFlash(frame), targetFlash = graphic.TargetFlash(frame);
  screen.StartFlash(flash.Red, flash.Green, flash.Blue, flash.Strength, 0, 0);
  // A shake value of 1 shakes the targets and 2, below, the whole screen.
  for (TLcfgUnitItem* target : player.Targets) {
    target->SetFlash(targetFlash.Red, targetFlash.Green, targetFlash.Blue, targetFlash.Strength, 0);
    if (graphic.Shake(frame) == 1) target->SetShake(3, 4, 30);
  }
  if (graphic.Shake(frame) == 2) screen.StartShake(3, 4, 30, 0);
  // Each animation frame has one odd tick (frame 0 has 1, frame 1 has 3), so its sounds start once
  // and not twice.
  if (player.Tick % 2 == 1) graphic.PlaySoundsOf(frame);
}

// ---- the battlers' frame

void TLcfBattleScene::resetPresentation() {
  // The players' target lists and the missile hold bare pointers to battlers, so they are emptied
  // here along with the pictures; a pointer kept into the next battle could reach a monster that
  // is gone.
  for (TBattleAnimationPlayer* p : {&troopPlayer_, &actorPlayer_}) {
    p->Playing = false;
    p->Targets.clear();
    p->Tick = 0;
  }
  battlerSheets_.clear();
  poseAnimations_.clear();
  shownPoses_.clear();
  monsterTimers_.clear();
  missile_ = {};
}

void TLcfBattleScene::updatePresentation() {
  // New entries start at 0, so a timer that is already running counts as newly set on the first
  // call.
  monsterTimers_.resize(static_cast<size_t>(rules_->Troop.Size()));
  for (int32_t i = 0; i < rules_->Troop.Size(); ++i) {
    TLcfgMonsterItem& m = rules_->Troop.MonsterAt(i);
    // A timer counts down from the frame after the one it was set in, so that
    // its first value is drawn too.
    std::array<int32_t, 3>& last = monsterTimers_[static_cast<size_t>(i)];
    const std::array<std::pair<int32_t*, int32_t*>, 3> timers = {
        {{&m.BlinkTimer, &last[0]}, {&m.FadeTimer, &last[1]}, {&m.ExplodeTimer, &last[2]}}};
    // A timer set to 15 differs from the value last seen and stays 15 for this frame; the next
    // call finds 15 again and lowers it to 14.
    for (auto [timer, seen] : timers) {
      if (*timer > 0 && *timer == *seen) --*timer;
      *seen = *timer;
    }
    m.MotionTimer = (m.MotionTimer + 1) % kMotionLimit;
    m.UpdatePresentation();
    if (m.PopupPending) renderPopup(m);
  }
  // The actors hold still while a battle event runs.
  const bool eventRunning = EventsPending && host_.Interpreter().IsRunning();
  TLcfgPartyInfo& party = host_.Party();
  for (int32_t i = 0; i < party.MemberCount(); ++i) {
    TLcfgPlayerItem& actor = *party.MemberAt(i);
    if (!eventRunning) {
      updateActorMotion(actor);
      actor.UpdatePresentation();
    }
    // Outside the event check, so a popup's picture is made even while the actors hold still.
    if (actor.PopupPending) renderPopup(actor);
  }
  // Two units a frame bring a missile of length 40 to its end in 20 frames. Clearing From is also
  // what lets the waiting loop in flyMissile go on.
  if (missile_.From && (missile_.Timer += 2) >= missile_.Length) missile_ = {};
  stepPlayer(troopPlayer_);
  stepPlayer(actorPlayer_);
}

void TLcfBattleScene::updateActorMotion(TLcfgPlayerItem& actor) {
  // States that stand for another at once.
  auto resolve = [&actor] {
    // Afflicted takes precedence over defending, and defending over idle.
    if (actor.Pose == upChangingRow) actor.Pose = upIdle;
    if (actor.Pose != upEndOfAction && actor.Pose != upDoingNothing) return;
    if (actor.GetTopCondition() > 0)
      actor.Pose = upAfflicted;
    else if (actor.Action.Kind == akBasic && actor.Action.BasicKind == bkDefend)
      actor.Pose = upDefending;
    else
      actor.Pose = upIdle;
  };
  // Set again on every call once victory is in progress, so that a living actor does not stay in
  // another pose.
  if (endState_ == 2 && !actor.IsDisabledForGood() && actor.Hp > 0) actor.Pose = upVictory;
  if (actor.RequestedRow != actor.Row) {
    // 24 pixels toward the troop into the front row, away from it into the back.
    actor.Row = actor.RequestedRow;
    const int32_t towardTroop = actor.Facing == 1 ? 24 : -24;
    const int32_t step = inFrontRow(actor) ? towardTroop : -towardTroop;
    // The position, the home and the target of a movement shift together; otherwise the actor
    // would walk back to the old row. An actor with Facing 1 moves +24 into the front row and -24
    // into the back.
    actor.X += step;
    actor.HomeX += step;
    actor.TargetX += step;
  }
  // Resolved before the comparison below, so a passing state that ends in the pose already shown
  // does not restart its motion.
  resolve();
  uint8_t& shown = shownPoses_[actor.Id];
  if (shown != actor.Pose) {
    shown = actor.Pose;
    actor.MotionTimer = 0;
  }
  actor.MotionTimer = (actor.MotionTimer + 2) % kMotionLimit;
  // The other states do not run out here; they last until something else changes Pose.
  if (actor.Pose != upDamaged && actor.Pose != upUsingItem) return;
  // A pose that is an animation ends once it has played through, a strip after 30 frames.
  bool done = actor.MotionTimer >= 60;
  // The timer gains 2 a frame and an animation frame lasts 4 units, so 12 animation frames end
  // after 24 display frames. If the animation is not found, the strip's 60 units hold.
  if (const TLcfAnimation2Item* set = battlerSet(actor))
    if (const TLcfBattleMyCharacterItem* pose = set->Poses.GetItem(actorPose(actor)); pose && pose->Kind != 0)
      if (const TLcfAnimationItem* a = GameDataBase().Animations.Find(pose->AnimationId))
        done = actor.MotionTimer / 4 >= a->FrameCount();
  if (!done) return;
  // An actor hit during an attack, a cast or the step back takes that pose up again. After any
  // other pose, and after using an item, the action counts as over and resolve picks the resting
  // pose.
  const uint8_t back = actor.ReturnPose;
  const bool resumes = back == upAttack1 || back == upAttack2 || back == upCasting || back == upStepBack;
  actor.Pose = actor.Pose == upDamaged && resumes ? back : static_cast<uint8_t>(upEndOfAction);
  resolve();
}

void TLcfBattleScene::renderPopup(TLcfgUnitItem& battler) {
  // Cleared first, so the picture is drawn once for a value and not on every frame.
  battler.PopupPending = false;
  drawPopup(host_.System().SkinGraphic(), battler.PopupSheet,
            battler.Popup.Kind == pkHeal ? kHealColour : kDamageColour, std::to_string(battler.Popup.Value));
}

void TLcfBattleScene::ShowMissPopup(TLcfgUnitItem& target) {
  drawPopup(host_.System().SkinGraphic(), target.PopupSheet, kDamageColour,
            GameDataBase().Vocabulary.Term(kMissTerm));
  // Without this, the next updatePresentation would draw a number over the miss text.
  target.PopupPending = false;
  // drawPopups shows values below 128. Reaching 127 from 223 in 24 frames means four a frame: 223
  // - 24 * 4 = 127.
  target.PopupTimer = 223;  // shows after 24 frames
}

// ---- poses

int32_t TLcfBattleScene::actorPose(const TLcfgPlayerItem& actor) const {
  switch (actor.Pose) {
    // The mirrored picture swaps the hands, so facing 1 takes the other hand's pose and the strike
    // still appears to come from the intended hand.
    case upAttack1: return actor.Facing == 1 ? piLeftHand : piRightHand;
    case upAttack2: return actor.Facing == 1 ? piRightHand : piLeftHand;
    case upStepForward:
    case upStepForward2: return piWalkForward;
    case upCasting: return piSkill;
    case upUsingItem: return piItem;
    case upDead: return piDead;
    case upDamaged: return piDamage;
    case upAfflicted: {
      const int32_t top = actor.GetTopCondition();
      const TLcfStatusItem* condition = top > 0 ? GameDataBase().Conditions.Find(top) : nullptr;
      // The pose number comes from the database and is limited to the poses that exist; an unknown
      // condition shows the idle pose.
      return condition ? std::clamp(condition->BattlerPose, 0, kBattlerPoses - 1) : piIdle;
    }
    case upDefending: return piDefend;
    case upStepBack:
    case upRunningAway: return piWalkBack;
    case upVictory: return piVictory;
  }
  return piIdle;
}

int32_t TLcfBattleScene::actorPoseFrame(const TLcfgPlayerItem& actor, int32_t speed) const {
  const int32_t t = actor.MotionTimer;
  switch (actor.Pose) {
    case upAttack1:
    // Speed is the number of timer units per frame, and the timer gains 2 a display frame. At a
    // speed of 20 the strip moves on every 10 display frames and then holds frame 2.
    case upAttack2: return std::min(t / std::max(speed, 1), 2);  // a speed of 0 counts as 1
    case upDamaged: return std::min((t / 20) % 4, 2);            // 0, 1, 2, 2
    case upDefending: return std::min(t / 20, 2);
  }
  static constexpr int32_t kWalk[] = {0, 1, 2, 1};
  // At t = 70 this gives entry 3, the middle frame again; a full cycle takes 80 units, or 40
  // display frames.
  return kWalk[(t / 20) % 4];
}

TLcfBattleScene::TBattlerSheet& TLcfBattleScene::battlerSheet(const char* folder, const std::string& name,
                                                              int32_t frameSize) {
  // The folder is part of the key, so equal names in two folders stay apart. The frame size is
  // not: the first caller's size fixes how the mirrored copy is cut. The reference returned holds
  // until resetPresentation clears the map.
  std::unique_ptr<TBattlerSheet>& slot = battlerSheets_[std::string(folder) + "/" + name];
  if (slot) return *slot;
  slot = std::make_unique<TBattlerSheet>();
  TNimbusSheet& sheet = slot->Sheet;
  sheet.AutoSize = true;
  sheet.Transparent = slot->Mirrored.Transparent = true;
  LoadGamePicture(sheet, name, folder);
  TNimbusSheet& mirrored = slot->Mirrored;
  // The size is known only once the picture has been loaded.
  mirrored.SetSize(sheet.Width(), sheet.Height());
  mirrored.Palette = sheet.Palette;
  for (int32_t y = 0; y < sheet.Height(); ++y)
    for (int32_t left = 0; left < sheet.Width(); left += frameSize) {
      // Reversing inside each frame keeps the frames in their order, so the same source rectangle
      // serves both sheets. With 48-pixel frames, column 50 lands in column 93, still in frame 1.
      // A last frame that is cut short ends at the picture's edge.
      const int32_t right = std::min(sheet.Width(), left + frameSize);
      std::reverse_copy(sheet.RowPointer(y) + left, sheet.RowPointer(y) + right, mirrored.RowPointer(y) + left);
    }
  sheet.RebuildColorTable();
  mirrored.RebuildColorTable();
  return *slot;
}

// ---- drawing

std::vector<TLcfgUnitItem*> TLcfBattleScene::battlersByDepth() const {
  // The key is the battler's lower edge, so those standing further down are drawn later and cover
  // the ones behind.
  struct TKeyed {
    int32_t Key;
    TLcfgUnitItem* Battler;
  };
  std::vector<TKeyed> keyed;
  for (int32_t i = 0; i < rules_->Troop.Size(); ++i) {
    TLcfgMonsterItem& m = rules_->Troop.MonsterAt(i);
    // The added 1000 brings an exploding monster in front of the others. A monster at Y 100 with a
    // picture 80 high has key 140, or 1140 while it explodes.
    keyed.push_back({m.Y + m.Sprite.Height() / 2 + (m.ExplodeTimer > 0 ? 1000 : 0), &m});
  }
  const TLcfgPartyInfo& party = host_.Party();
  for (int32_t i = 0; i < party.MemberCount(); ++i)
    keyed.push_back({party.MemberAt(i)->Y + kActorHalf, party.MemberAt(i)});
  std::stable_sort(keyed.begin(), keyed.end(), [](const TKeyed& a, const TKeyed& b) {
    // At equal depth the higher Id is drawn first and the lower one covers it. If the Ids match
    // too, the stable sort keeps monsters behind actors.
    return a.Key != b.Key ? a.Key < b.Key : a.Battler->Id > b.Battler->Id;
  });
  std::vector<TLcfgUnitItem*> battlers;
  for (const TKeyed& k : keyed) battlers.push_back(k.Battler);
  return battlers;
}

void TLcfBattleScene::drawBattlers(const std::vector<TLcfgUnitItem*>& battlers) {
  for (TLcfgUnitItem* b : battlers) {
    if (b->IsMonster())
      drawMonster(static_cast<TLcfgMonsterItem&>(*b));
    else
      drawActor(static_cast<TLcfgPlayerItem&>(*b));
  }
}

void TLcfBattleScene::drawMonster(TLcfgMonsterItem& m) {
  // In every ten timer values, 9 to 5 hide the monster and 4 to 0 show it, so a blink ends with
  // the monster visible.
  if (!isMonsterDrawn(m) || m.BlinkTimer % 10 > 4) return;
  TNimbusBoard& board = GameDisplay().ScreenBoard;
  const TLcfgScreen& screen = host_.Screen();
  TNimbusSheet& sprite = m.Facing == 1 ? m.MirroredSprite : m.Sprite;
  if (sprite.Width() == 0) return;
  // A fade at 15 gives 105. An explosion at 20 gives 240 and at 10 gives 120, while the zoom below
  // grows from 1 to 1.5. The fade wins if both timers run.
  int32_t opacity = m.FadeTimer > 0 ? m.FadeTimer * 7 : m.ExplodeTimer > 0 ? m.ExplodeTimer * 12 : 255;
  // Scales the fade and the explosion as well: 255 becomes 160 and 105 becomes 65.
  if (m.DataBaseMonster().Transparent) opacity = opacity * 160 / 255;
  sprite.Opacity = std::clamp(opacity, 0, 255);
  sprite.OwnColor.SetColor(m.ToneRed, m.ToneGreen, m.ToneBlue, static_cast<int32_t>(std::lrint(m.ToneSaturation)),
                           m.FlashRed, m.FlashGreen, m.FlashBlue, m.FlashStrength, false);
  screen.ApplyScreenColor(sprite);
  const double zoom = m.ExplodeTimer > 0 ? (20 - m.ExplodeTimer) / 20.0 + 1 : 1;
  // The low byte of the motion timer is the angle, so the bob repeats every 256 frames.
  const int32_t bob =
      m.DataBaseMonster().Flying ? static_cast<int32_t>(Sin256(static_cast<uint8_t>(m.MotionTimer)) * 4) : 0;
  board.DrawSheetZoomed(m.X + shake(m.ShakeOffset) + shake(screen.ShakeX), m.Y + bob + shake(screen.ShakeY), zoom,
                        sprite.Height() / 2, sprite.Width() / 2, sprite.Bounds(), sprite);
}

void TLcfBattleScene::drawActor(TLcfgPlayerItem& actor) {
  TNimbusBoard& board = GameDisplay().ScreenBoard;
  const TLcfgScreen& screen = host_.Screen();
  const int32_t x = actor.X + shake(actor.ShakeOffset) + shake(screen.ShakeX), y = actor.Y + shake(screen.ShakeY);
  const TLcfAnimation2Item* set = battlerSet(actor);
  const TLcfBattleMyCharacterItem* pose = set ? set->Poses.GetItem(actorPose(actor)) : nullptr;
  if (pose && pose->Kind != 0) {
    const TLcfAnimationItem* a = GameDataBase().Animations.Find(pose->AnimationId);
    // Also keeps the modulo and the last-frame index below from working with a frame count of 0.
    if (!a || a->FrameCount() == 0) return;
    std::unique_ptr<TLcfAnimationGraphic>& graphic = poseAnimations_[actor.Id];
    if (!graphic) graphic = std::make_unique<TLcfAnimationGraphic>();
    const bool mirrored = actor.Facing == 1;
    // Loaded again only when the animation or the facing has changed, not on every frame.
    if (graphic->Animation() != a || graphic->Mirrored != mirrored) graphic->Load(*a, mirrored, true);
    const int32_t frame = actor.MotionTimer / 4;
    screen.ApplyScreenColor(graphic->Cells());
    screen.ApplyScreenColor(graphic->MirroredCells());
    const int32_t last = a->FrameCount() - 1;
    graphic->DrawFrame(board, x, y, posesLoop(actor.Pose) ? frame % a->FrameCount() : std::min(frame, last));
    return;
  }
  if (!pose || pose->FileName.empty()) {
    // No battler graphic: a plain figure that greys when the actor is down.
    const bool down = actor.Hp <= 0;
    board.FillColor({x - 8, y - 24, x + 8, y + 8}, down ? 90 : 60, down ? 90 : 110, down ? 90 : 220);
    board.FillColor({x - 6, y - 22, x + 6, y - 12}, 240, 210, 180);
    return;
  }
  TBattlerSheet& sheets = battlerSheet("BattleCharSet", pose->FileName, kPoseFrameSize);
  TNimbusSheet& sheet = actor.Facing == 1 ? sheets.Mirrored : sheets.Sheet;
  // Actors with the same graphic share one cached sheet, so tone and flash must be set right
  // before each draw; otherwise one actor's flash would show on another.
  sheet.OwnColor.SetColor(actor.ToneRed, actor.ToneGreen, actor.ToneBlue,
                          static_cast<int32_t>(std::lrint(actor.ToneSaturation)), actor.FlashRed, actor.FlashGreen,
                          actor.FlashBlue, actor.FlashStrength, false);
  screen.ApplyScreenColor(sheet);
  const int32_t frame = actorPoseFrame(actor, set->Speed);
  // Each strip is a row of 48 pixels, so index 2 starts at 96. The 64-bit product cannot overflow
  // for a large index, and a row outside the picture draws no battler.
  const int64_t top = int64_t{pose->Index} * kPoseFrameSize;
  if (pose->Index >= 0 && top < sheet.Height())
    board.DrawSheet(x - kActorHalf, y - kActorHalf,
                    {frame * kPoseFrameSize, static_cast<int32_t>(top), (frame + 1) * kPoseFrameSize,
                     static_cast<int32_t>(top) + kPoseFrameSize},
                    sheet);
  // Drawn after the body, so the weapon lies over it, with the same frame and the same shaken
  // position.
  if (actor.Pose == upAttack1 || actor.Pose == upAttack2) drawWeapon(actor, frame, x, y);
}

const TLcfCBAWeaponItem* TLcfBattleScene::weaponStrip(const TLcfgPlayerItem& actor,
                                                      const TLcfCBADataItem** entry) const {
  const TLcfAnimation2Item* set = battlerSet(actor);
  const TLcfItemItem* weapon = actor.HandWeapon();
  const TLcfCBADataItem* found = set && weapon ? weapon->BattlerPresentation.Find(set->Id) : nullptr;
  // Filled in even when the strip turns out to be missing, and may be null. The callers read the
  // entry only after a strip has come back, which implies that it was found.
  if (entry) *entry = found;
  const TLcfCBAWeaponItem* strip = found ? set->Weapons.GetItem(found->WeaponIndex) : nullptr;
  return strip && !strip->FileName.empty() && strip->Index >= 0 ? strip : nullptr;
}

void TLcfBattleScene::drawWeapon(TLcfgPlayerItem& actor, int32_t frame, int32_t x, int32_t y) {
  const TLcfCBADataItem* entry = nullptr;
  const TLcfCBAWeaponItem* strip = weaponStrip(actor, &entry);
  // A weapon that flies leaves the hand.
  if (!strip || (entry->MoveToTarget && missile_.From == &actor)) return;
  TBattlerSheet& sheets = battlerSheet("BattleWeapon", strip->FileName, kWeaponFrameSize);
  TNimbusSheet& sheet = actor.Facing == 1 ? sheets.Mirrored : sheets.Sheet;
  const int64_t top = int64_t{strip->Index} * kWeaponFrameSize;
  if (top >= sheet.Height()) return;
  host_.Screen().ApplyScreenColor(sheet);
  // Centred on the same point as the 48-pixel body, so the weapon frame reaches 8 pixels past it
  // on every side.
  board().DrawSheet(x - kWeaponFrameSize / 2, y - kWeaponFrameSize / 2,
                    {frame * kWeaponFrameSize, static_cast<int32_t>(top), (frame + 1) * kWeaponFrameSize,
                     static_cast<int32_t>(top) + kWeaponFrameSize},
                    sheet);
}

void TLcfBattleScene::flyMissile(const std::vector<TLcfgUnitItem*>& targets) {
  TLcfgPartyInfo& party = host_.Party();
  // With no targets there is nothing to shoot at and the function returns at once. Otherwise the
  // first actor that fits shoots, and no other after it.
  for (int32_t i = 0; i < party.MemberCount() && !targets.empty(); ++i) {
    TLcfgPlayerItem& actor = *party.MemberAt(i);
    if (actor.Pose != upAttack1 && actor.Pose != upAttack2) continue;
    const TLcfCBADataItem* entry = nullptr;
    if (!weaponStrip(actor, &entry) || !entry->MoveToTarget) continue;
    static constexpr int32_t kLengths[] = {40, 80, 120};
    // At two units a frame the flight takes 20, 40 or 60 frames; speeds outside 0 to 2 take the
    // nearest of these.
    missile_ = {&actor, targets, 0, kLengths[std::clamp(entry->MoveSpeed, 0, 2)]};
    TMultiInput& input = host_.Input();
    // updatePresentation clears From when the flight is over, which ends this loop.
    while (missile_.From) {
      input.Update();
      frameUpdate();
      DrawFrame();
    }
    return;
  }
}

void TLcfBattleScene::drawMissile() {
  if (!missile_.From) return;
  TLcfgPlayerItem& actor = *missile_.From;
  const TLcfCBAWeaponItem* strip = weaponStrip(actor);
  if (!strip) return;
  TBattlerSheet& sheets = battlerSheet("BattleWeapon", strip->FileName, kWeaponFrameSize);
  TNimbusSheet& sheet = actor.Facing == 1 ? sheets.Mirrored : sheets.Sheet;
  const int64_t top = int64_t{strip->Index} * kWeaponFrameSize;
  if (top >= sheet.Height()) return;
  const TLcfgScreen& screen = host_.Screen();
  screen.ApplyScreenColor(sheet);
  // In a straight line, to every target at once; the middle frame of the strip flies.
  const TRect source{kWeaponFrameSize, static_cast<int32_t>(top), 2 * kWeaponFrameSize,
                     static_cast<int32_t>(top) + kWeaponFrameSize};
  for (const TLcfgUnitItem* to : missile_.To) {
    // The length is at least 40 while a missile flies, so the division is sound. From X 200 to X
    // 80 at 10 of 40 units, x is 200 - 120 * 10 / 40 = 170.
    const int64_t t = missile_.Timer, n = missile_.Length;
    const int32_t x = static_cast<int32_t>(actor.X + (int64_t{to->X} - actor.X) * t / n);
    const int32_t y = static_cast<int32_t>(actor.Y + (int64_t{to->Y} - actor.Y) * t / n);
    board().DrawSheet(x - kWeaponFrameSize / 2 + shake(screen.ShakeX), y - kWeaponFrameSize / 2 + shake(screen.ShakeY),
                      source, sheet);
  }
}

void TLcfBattleScene::drawPlayer(TBattleAnimationPlayer& player) {
  if (!player.Playing || player.AnimationId == 0 || !player.Graphic.Loaded()) return;
  TNimbusBoard& board = GameDisplay().ScreenBoard;
  const TLcfgScreen& screen = host_.Screen();
  TLcfAnimationGraphic& graphic = player.Graphic;
  screen.ApplyScreenColor(graphic.Cells());
  // The same halving as in stepPlayer, so picture, sounds and flashes belong to the same frame.
  const int32_t frame = player.Tick / 2;
  const TLcfAnimationItem& a = *graphic.Animation();
  // Drawn once at a fixed place on the screen, however many targets there are.
  if (a.Placement == 1 || player.Targets.empty()) {
    graphic.DrawFrame(board, 160 + shake(screen.ShakeX), 80 + shake(screen.ShakeY), frame);
    return;
  }
  // Anchor 0 places the animation at the target's upper edge, 1 at its centre and 2 or more at its
  // lower edge. For a sprite 80 high at Y 100 these are 60, 100 and 140.
  const int32_t anchor = std::min<int32_t>(a.Anchor, 2);
  for (TLcfgUnitItem* target : player.Targets) {
    const int32_t half = target->IsMonster() ? static_cast<TLcfgMonsterItem&>(*target).Sprite.Height() / 2 : kActorHalf;
    graphic.DrawFrame(board, target->X + shake(screen.ShakeX), target->Y + (anchor - 1) * half + shake(screen.ShakeY),
                      frame);
  }
}

void TLcfBattleScene::drawPopups(const std::vector<TLcfgUnitItem*>& battlers) {
  TNimbusBoard& board = GameDisplay().ScreenBoard;
  for (TLcfgUnitItem* b : battlers) {
    // From 128 up the popup is still waiting to appear, and at 0 it is over.
    if (b->PopupTimer <= 0 || b->PopupTimer >= 128) continue;
    // The visible values 1 to 127 span half of the 256 steps, so the text rises and sinks back
    // while the timer runs down.
    const int32_t rise = static_cast<int32_t>(Sin256(static_cast<uint8_t>(b->PopupTimer)) * 8);
    board.DrawSheet(b->X - 18, b->Y - rise, {0, 0, 48, 16}, b->PopupSheet);
  }
}

}  // namespace veldra
