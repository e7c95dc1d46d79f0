/*
 * Runs the map scene: Update advances events, characters, messages and effects by one frame, and
 * Draw paints them in layers from the panorama up to the timers. Teleports are only recorded when
 * requested and carried out at the end of Update, several in a row if events on arrival ask for
 * more. Battle start, the inn and game over run to their end inside one call, with fades or frames
 * of their own. A change of scene is made by setting the system's Scene, which Update notices
 * after the frame's work.
 */
#include "field/LS_Field.h"

#include <algorithm>
#include <vector>

#include "game/GameGlobals.h"
#include "game/GameRandom.h"
#include "game/BattleRequest.h"
#include "data/DataBaseObj.h"
#include "party/LGD_Player.h"
#include "engine/NimbusDraw.h"
#include "field/LGD_Party.h"
#include "field/LGD_Picture.h"
#include "field/LGD_Screen.h"
#include "field/LGD_Ship.h"
#include "game/LGD_System.h"
#include "input/MultiInput.h"
#include "party/LGD_PartyInfo.h"
#include "script/LGD_Scripter.h"
#include "field/LGD_CmnEvent.h"
#include "field/LGD_Event.h"
#include "field/LGD_Panorama.h"
#include "field/GR_ChipSet.h"
#include "platform/KeyCodes.h"
#include "sound/Chorale.h"
#include "game/GR_System.h"
#include "ui/GameMessage.h"

namespace veldra {

namespace {

// The panorama behind a cell the lower tile does not cover; the shake moves
// the tiles over it.
class TPanoramaBackdrop : public TTileBackdrop {
 public:
  TPanoramaBackdrop(TLcfgPanorama& panorama, int32_t shakeX, int32_t shakeY)
      : panorama_(panorama), shakeX_(shakeX), shakeY_(shakeY) {}
  void DrawCellBackdrop(TNimbusBoard& board, int32_t x, int32_t y) override {
    panorama_.DrawCell(board, x, y, shakeX_, shakeY_);
  }

 private:
  TLcfgPanorama& panorama_;
  int32_t shakeX_, shakeY_;
};

// The transition number that means "no transition" for the teleport and battle start.
constexpr int32_t kNoTransition = 20;
// Events on maps that send the party back and forth could chain teleports for
// ever inside one ProcessTeleport; past this many the rest waits for the next frame.
constexpr int32_t kMaxChainedTeleports = 64;
// The inn music is heard for at most ten seconds.
constexpr int32_t kInnMusicFrames = 600;

// The special battle a terrain may start with: each kind it allows in turn,
// with its own chance; 0 is a normal battle.
int32_t rollBattleCondition(const TLcfGroundItem& terrain) {
  const struct {
    int32_t Bit, Chance, Condition;
  } kinds[] = {{gsInitiative, terrain.InitiativeChance, 1},
               {gsBackAttack, terrain.BackAttackChance, 2},
               {gsSurround, terrain.SurroundChance, 3},
               {gsPincer, terrain.PincerChance, 4}};
  // The order of the table is the priority, and a later kind is rolled only when the earlier ones
  // failed. With initiative and back attack both allowed at 50, rolls of 70 and then 30 give
  // condition 2.
  for (const auto& kind : kinds)
    if ((terrain.SpecialBattles & kind.Bit) && Random(100) < kind.Chance) return kind.Condition;
  return 0;
}

TLcfMessageWindow& messageWindow() { return FieldWorld().MessageWindow(); }

bool isHero(const TLcfgCharacter* c) { return c == &FieldWorld().Hero(); }

// Screen row first, then the hero after the others of its row, then screen column.
void sortForDrawing(std::vector<TLcfgCharacter*>& list) {
  // Later entries are drawn on top, so the hero covers others of the same row. The sort is stable:
  // characters at equal positions keep the order in which they were collected.
  std::stable_sort(list.begin(), list.end(), [](TLcfgCharacter* a, TLcfgCharacter* b) {
    if (a->ScreenY() != b->ScreenY()) return a->ScreenY() < b->ScreenY();
    if (isHero(a) != isHero(b)) return isHero(b);
    return a->ScreenX() < b->ScreenX();
  });
}

}  // namespace

void TLcfFieldScene::Reset() {
  TLcfScene::Reset();
  teleportPending_ = false;
  teleportMap_ = teleportX_ = teleportY_ = teleportDirection_ = 0;
  MustDraw = false;
  teleporting_ = false;
}

void TLcfFieldScene::Update() {
  TFieldWorld& world = FieldWorld();
  TLcfgSystem& system = world.System();
  TLcfMessageWindow& message = messageWindow();
  // Entered is cleared when the scene is left, so the fade runs once for each entry.
  if (!Entered) {
    FadeIn(10);
    Entered = true;
  }
  if (message.State() > 0) message.WasOpen = false;

  TLcfgMap& map = world.MapState();
  // The marks are cleared in a pass of their own, because one character's update can run
  // another's, as TLcfgShip::CanMove does. Clearing inside the update loop would wipe marks
  // already set in this frame.
  for (int32_t i = 0; i < map.CharacterCount(); ++i) map.CharacterAt(i)->UpdatedThisFrame = 0;
  world.CommonEvents().UpdateParallel();
  for (int32_t i = 0; i < map.CharacterCount(); ++i) map.CharacterAt(i)->Update();

  message.Update();
  if (world.Party().TickTimers()) map.Events.RefreshAll();
  world.Screen().Update();
  world.Pictures().UpdateAll();
  world.Interpreter().UpdateForeground();
  world.Panorama().Update();
  // Comes after the interpreter, so a teleport requested by this frame's commands is normally
  // carried out in the same frame.
  ProcessTeleport();

  if (message.State() == 7) MustDraw = true;
  if (system.Scene != kSceneField) {
    FadeOut(10);
    Entered = false;
  } else if (Startup().IsTestPlay && FieldWorld().Input().IsKeyDown(platform::vk::kF9)) {
    system.Scene = kSceneDebug;
  }
}

void TLcfFieldScene::UpdateEventsOnly() {
  TFieldWorld& world = FieldWorld();
  TLcfgEventList& events = world.MapState().Events;
  // The marks of the hero and the vehicles are left alone, since only events are updated here.
  for (int32_t i = 0; i < events.Count(); ++i) events.GetItem(i)->UpdatedThisFrame = 0;
  world.CommonEvents().UpdateParallel();
  for (int32_t i = 0; i < events.Count(); ++i) events.GetItem(i)->Update();
}

// Only records the wish; a second request before the first is served replaces it. A direction of
// 1..4 turns the hero on arrival, and other values leave the direction as it is.
void TLcfFieldScene::RequestTeleport(int32_t map, int32_t x, int32_t y, int32_t direction) {
  teleportPending_ = true;
  teleportMap_ = map;
  teleportX_ = x;
  teleportY_ = y;
  teleportDirection_ = direction;
}

void TLcfFieldScene::ProcessTeleport() {
  // The flag keeps a nested call, made while the events or transitions below run, from starting a
  // second teleport.
  if (!teleportPending_ || teleporting_) return;
  TFieldWorld& world = FieldWorld();
  TLcfgParty& hero = world.FieldHero();
  // The request stays pending, so it is tried again on the next frame.
  if (hero.Unboarding) return;  // the step off the vehicle ends first
  teleporting_ = true;
  struct Done {
    bool& flag;
    ~Done() { flag = false; }
  } done{teleporting_};

  messageWindow().Close();
  TNimbusDraw& draw = GameDisplay();
  // A screen that is already black gets neither the erase nor the show transition and stays black
  // after the move.
  const bool black = draw.ScreenBoard.Brightness == 0;
  const int32_t erase = world.System().GetTransition(stTeleportErase);
  if (!black && erase != kNoTransition) {
    hero.ResetPattern();
    EraseScreen(erase);
  }
  for (int32_t chained = 0; teleportPending_ && chained < kMaxChainedTeleports; ++chained) {
    // Cleared before the events run: one of them may request the next teleport, which then keeps
    // the loop going. The screen is shown only after the last move.
    teleportPending_ = false;
    const int32_t fromMap = hero.MapId;
    hero.SetPosition(teleportMap_, teleportX_, teleportY_);
    if (hero.MapId != fromMap) {
      // A new map ends the screen flash, the pictures and a battle animation shown on the map.
      TLcfgScreen& effects = world.Screen();
      effects.StartFlash(0, 0, 0, 0, 0, 0);
      effects.EndAnimation();
      world.Pictures().EraseAll();
    }
    if (black) hero.ResetPattern();
    // Requests count directions from 1, the character from 0: a request of 3 stores 2.
    if (teleportDirection_ >= 1 && teleportDirection_ <= 4) hero.Direction = static_cast<uint8_t>(teleportDirection_ - 1);
    hero.UpdateFacing();
    UpdateEventsOnly();
    draw.ProcessMessages();
  }
  if (!black) ShowScreen(world.System().GetTransition(stTeleportShow));
}

void TLcfFieldScene::StartBattle() {
  TFieldWorld& world = FieldWorld();
  TLcfgSystem& system = world.System();
  TBattleRequest& request = world.BattleRequest();
  messageWindow().Close();
  const int32_t erase = system.GetTransition(stBattleStartErase);
  if (erase != kNoTransition) world.FieldHero().ResetPattern();
  DrawFrame();
  // Remembered before the battle music replaces it as the current music.
  system.BattleReturnMusic.Assign(system.CurrentMusic);
  ChoraleStopSounds();
  system.PlaySystemSound(ssBattleStart);
  system.PlayMusic(system.GetMusic(smBattle), false);
  system.MessageInUse = 0;

  TNimbusDraw& draw = GameDisplay();
  // Noted before the erase below, which can change the brightness itself.
  request.StartedBlack = draw.ScreenBoard.Brightness == 0;
  if (!request.StartedBlack) Flash();
  EraseScreen(erase);
  system.Scene = kSceneBattle;
  world.RequestNewBattle();

  // A condition the requester has already chosen is kept. A terrain the database lacks leaves it
  // at 0, a normal battle.
  if (request.Condition == 0 && request.TerrainId >= 1) {
    const TLcfGroundItem* terrain = GameDataBase().Terrain.Find(request.TerrainId);
    if (terrain) request.Condition = rollBattleCondition(*terrain);
  }
}

void TLcfFieldScene::RestAtInn() {
  TFieldWorld& world = FieldWorld();
  TLcfgSystem& system = world.System();
  TLcfMusic music;
  // A copy is needed, because playing the inn music changes the current music, and the old piece
  // is resumed at the end.
  music.Assign(system.CurrentMusic);
  system.FadeOutMusic(800);
  messageWindow().Close();
  world.FieldHero().ResetPattern();
  FadeOut(3);
  system.PlayMusic(system.GetMusic(smInn), true);
  for (int32_t i = 0; i < world.Party().MemberCount(); ++i) world.Party().MemberAt(i)->FullRecover();
  // Only frames are drawn while waiting; the map does not advance. If no music plays, the loop
  // ends at once.
  for (int32_t frame = 0; frame < kInnMusicFrames && ChoraleMusicPlaying() && !ChoraleMusicEnded(); ++frame)
    DrawFrame();
  system.PlayMusic(music, true);
  FadeIn(3);
}

void TLcfFieldScene::CheckGameOver() {
  TFieldWorld& world = FieldWorld();
  TLcfgPartyInfo& party = world.Party();
  // An empty party does not count as defeated.
  if (party.MemberCount() == 0) return;
  for (int32_t i = 0; i < party.MemberCount(); ++i)
    if (party.MemberAt(i)->IsAlive()) return;
  TLcfgSystem& system = world.System();
  if (system.Scene == kSceneField) {
    // Only the window's closing runs here: the interpreter that asked is still
    // in the middle of its command, and must not be entered again.
    TLcfMessageWindow& message = messageWindow();
    message.Close();
    while (message.IsOpen()) {
      message.Update();
      DrawFrame();
    }
  }
  system.PlayMusic(system.GetMusic(smGameOver), false);
  system.Scene = kSceneGameOver;
  FadeOut(3);
}

void TLcfFieldScene::TransitionCentre(int32_t& x, int32_t& y) const {
  const TLcfgParty& hero = FieldWorld().FieldHero();
  x = hero.ScreenX();
  y = hero.ScreenY();
}

void TLcfFieldScene::Draw() {
  MustDraw = false;
  drawMap();
  TLcfMessageWindow& message = messageWindow();
  message.Draw();
  drawTimers();
  if (GameDataBase().System.FrameShown == 1) GameSystem().SkinGraphic().DrawFrameOverlay();
}

void TLcfFieldScene::drawMap() {
  TFieldWorld& world = FieldWorld();
  TLcfgMap& map = world.MapState();
  TNimbusBoard& screen = GameDisplay().ScreenBoard;

  std::vector<TLcfgCharacter*> below, same, above;
  TLcfgEventList& events = map.Events;
  for (int32_t i = 0; i < events.Count(); ++i) {
    TLcfgMapEvent* e = events.GetItem(i);
    if (!e->IsNearScreen()) continue;
    (e->Layer == layerBelow ? below : e->Layer == layerAbove ? above : same).push_back(e);
  }
  same.push_back(&world.FieldHero());
  TLcfgShip* airship = nullptr;
  for (int32_t kind = 1; kind <= 3; ++kind) {
    TLcfgShip& v = world.Ship(kind);
    if (!v.IsNearScreen()) continue;
    // A flying airship is kept out of the sorted lists and drawn after the characters of the upper
    // layer; on the ground it is sorted like the others.
    if (kind == 3 && v.Aloft)
      airship = &v;
    else
      same.push_back(&v);
  }
  sortForDrawing(below);
  sortForDrawing(same);
  sortForDrawing(above);

  screen.Clear();
  // Tile origin and the pixel shift within a tile; the shake moves the whole map.
  const int32_t originX = FloorDiv(map.ScrollX - world.ShakeX() * 16, 16);
  // Scroll is in 1/16 pixel and the shake in pixels: a scroll of 100 with a shake of 3 gives (100
  // - 48) / 16, rounded down to 3. FloorDiv also rounds down below zero, where plain division
  // would round up.
  const int32_t originY = FloorDiv(map.ScrollY - world.ShakeY() * 16, 16);
  // Stays within 0..kTileSize - 1 even for a negative origin: -3 gives kTileSize - 3.
  const int32_t remainderY = originY - FloorDiv(originY, kTileSize) * kTileSize;
  TLcfChipSetGraphic& chips = world.MapGraphics().ChipSetGraphic;
  world.ApplyScreenTone(chips.Sheet());
  TLcfgPanorama& panorama = world.Panorama();
  world.ApplyScreenTone(panorama.Sheet());
  TPanoramaBackdrop backdrop(panorama, world.ShakeX(), world.ShakeY());
  const int32_t counter = world.System().FrameCount;
  chips.DrawLayers(screen, map, originX, originY, counter, TTilePass::Below, &backdrop);

  for (TLcfgCharacter* c : below) c->Draw(screen);
  // Each row takes the characters whose ScreenY lies above `top` and up to `top` + kTileSize, so
  // none is drawn twice. With a tile of 16 and a remainder of 5, row 2 takes 28..43.
  for (int32_t row = -1; row <= 16; ++row) {
    const int32_t top = kTileSize * row - remainderY;
    for (TLcfgCharacter* c : same)
      if (c->ScreenY() > top && c->ScreenY() <= top + kTileSize) c->Draw(screen);
  }
  chips.DrawLayers(screen, map, originX, originY, counter, TTilePass::Above);
  for (TLcfgCharacter* c : above) c->Draw(screen);
  if (airship) airship->Draw(screen);
  TLcfgScreen& effects = world.Screen();
  // The order decides what covers what: pictures lie over the weather, and the map animation lies
  // over both.
  effects.DrawWeather(screen);
  world.Pictures().DrawAll(screen, effects);
  effects.DrawAnimation(screen);
}

void TLcfFieldScene::drawTimers() {
  const TLcfgPartyInfo& party = FieldWorld().Party();
  const TLcfMessageWindow& message = messageWindow();
  // An open message window at position 0 moves the timers down to 220, out of its way.
  const int32_t y = message.IsOpen() && message.Position == 0 ? 220 : 4;
  TLcfSystemGraphic& skin = GameSystem().SkinGraphic();
  for (int32_t which = 0; which < 2; ++which) {
    const TPartyTimer& timer = party.Timers[static_cast<size_t>(which)];
    if (timer.Visible) skin.DrawTimer(which == 0 ? 4 : 276, y, timer.Frames);
  }
}

}  // namespace veldra
