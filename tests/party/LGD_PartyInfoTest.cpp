/*
 * Exercises the party's membership, item stacks, gold, timers, averages, item use and save format,
 * first on small databases built in each test and then on real games and their save files. A test
 * typically writes actor, item and system records into the database, calls newGame so that the
 * heroes and starting party are built from them, and then acts on the party held in the shared
 * game state. Records that the start reads therefore have to be in place before newGame. The real
 * game tests open a whole game folder, and two of them feed chunks cut from save files into the
 * actors and the party.
 */
#include "party/LGD_PartyInfo.h"

#include <filesystem>

#include "app/GameMain.h"
#include "support/BattleTestSupport.h"
#include "party/LGD_Player.h"
#include "data/StreamUtils.h"
#include "support/TestSupport.h"
#include "platform/FileLookup.h"

namespace veldra {
namespace {

// Fixture for the tests on hand-made databases. Its state exists before newGame, so the tests of
// stacks, gold and timers use the party without starting a game.
class Party : public test::BattleTest {
 protected:
  TLcfgPartyInfo& party() { return state->Party; }
};

// The second 2 is ignored and 5 finds the party full, so six calls leave four members. Removing 2
// closes the gap: place 1 then holds actor 3 and place 3 is empty. A place outside the list gives
// a null pointer, so callers have to check it. With a place free again, 6 can join.
TEST_F(Party, AtMostFourMembersEachOnce) {
  for (int32_t id = 1; id <= 6; ++id) actor(id);
  newGame();
  for (int32_t id : {1, 2, 2, 3, 4, 5}) party().AddMember(id);
  EXPECT_EQ(party().Members, (std::vector<uint16_t>{1, 2, 3, 4}));
  party().RemoveMember(2);
  EXPECT_EQ(party().Members, (std::vector<uint16_t>{1, 3, 4}));
  EXPECT_EQ(party().MemberAt(1)->Id, 3);
  EXPECT_EQ(party().MemberAt(3), nullptr);
  EXPECT_EQ(party().MemberAt(-1), nullptr);
  party().AddMember(6);
  EXPECT_TRUE(party().IsMember(6));
  EXPECT_FALSE(party().IsMember(2));
}

// The database has actors 1 and 2 but the starting party names 7 as well. That entry is dropped,
// and the other two keep their order.
TEST_F(Party, NewGameTakesTheStartingPartyWithinTheActors) {
  actor(1);
  actor(2);
  db.System.PartySize = 3;
  db.System.Party = {2, 7, 1};
  newGame();
  EXPECT_EQ(party().Members, (std::vector<uint16_t>{2, 1}));
  EXPECT_EQ(party().Gold, 0);
  EXPECT_EQ(party().ItemKindCount(), 0);
}

// Two lots of 60 make 120 and are cut to 99, as is a single lot of 200. Item id 0 and a lot of
// zero pieces leave no entry. The ids stay sorted whatever the order of adding.
TEST_F(Party, StacksStopAtNinetyNine) {
  party().AddItems(5, 60);
  party().AddItems(5, 60);
  party().AddItems(2, 200);
  party().AddItems(9, 1);
  party().AddItems(0, 5);
  party().AddItems(3, 0);
  EXPECT_EQ(party().ItemIds, (std::vector<uint16_t>{2, 5, 9}));
  EXPECT_EQ(party().CountItem(5), 99);
  EXPECT_EQ(party().CountItem(2), 99);
  // Asking for more than is held empties the stack, and its entry leaves the list, so 9 moves up
  // to index 1. Reading a count past the end gives 0.
  party().RemoveItems(5, 100);
  EXPECT_EQ(party().CountItem(5), 0);
  EXPECT_EQ(party().ItemIds, (std::vector<uint16_t>{2, 9}));
  EXPECT_EQ(party().ItemAt(1), 9);
  EXPECT_EQ(party().ItemCountAt(2), 0);
  // A negative amount changes nothing; it does not turn into an addition.
  party().RemoveItems(9, -1);
  EXPECT_EQ(party().CountItem(9), 1);
}

// With three uses to a piece, the first two uses leave both pieces and raise the counter to 2. The
// third takes one piece and puts the counter back to 0. There is one counter for the whole stack,
// not one for each piece.
TEST_F(Party, MultiUseItemsSpendUsesBeforePieces) {
  item(1, ikMedicine).Uses = 3;
  item(2, ikMedicine).Uses = 0;
  party().AddItems(1, 2);
  party().AddItems(2, 1);
  party().UseOneItem(1);
  party().UseOneItem(1);
  EXPECT_EQ(party().CountItem(1), 2);
  EXPECT_EQ(party().ItemUsesAt(0), 2);
  party().UseOneItem(1);
  EXPECT_EQ(party().CountItem(1), 1);
  EXPECT_EQ(party().ItemUsesAt(0), 0);
  // Every piece added or removed, bought, given or won, starts the counter again.
  party().UseOneItem(1);
  // One use is already counted here. Adding a piece clears it, so the piece begun counts as full
  // again; the removal below does the same.
  party().AddItems(1, 1);
  EXPECT_EQ(party().CountItem(1), 2);
  EXPECT_EQ(party().ItemUsesAt(0), 0);
  party().UseOneItem(1);
  party().RemoveItems(1, 1);
  EXPECT_EQ(party().CountItem(1), 1);
  EXPECT_EQ(party().ItemUsesAt(0), 0);
  party().UseOneItem(1);
  party().AddItems(1, 0);  // no piece: nothing changes
  party().RemoveItems(1, 0);
  EXPECT_EQ(party().ItemUsesAt(0), 1);
  party().UseOneItem(2);
  EXPECT_EQ(party().CountItem(2), 1);  // unlimited
}

TEST_F(Party, GoldStaysWithinItsLimits) {
  struct Case {
    // Each case adds first and then loses, starting from no gold. Losing 20 of 10 stops at 0, and
    // losing -5 gives 5, so a negative loss is a gain.
    int32_t add, lose, gold;
  } cases[] = {{500, 0, 500}, {999999, 0, 999999}, {2000000000, 0, 999999}, {10, 20, 0}, {0, -5, 5}};
  for (const auto& c : cases) {
    party().Gold = 0;
    party().AddGold(c.add);
    party().LoseGold(c.lose);
    EXPECT_EQ(party().Gold, c.gold) << c.add << " " << c.lose;
  }
  // Starts from the limit, where the cases above start from 0, to show that a huge gain on top of
  // existing gold is also held at 999999.
  party().Gold = 999999;
  party().AddGold(2000000000);
  EXPECT_EQ(party().Gold, 999999);
}

TEST_F(Party, TimersCountDownByFrames) {
  struct Case {
    // Frames are seconds * 60 + 59, so the full starting second is shown before the first change.
    // 1 second gives 119 frames. The seconds are capped at 5999, giving 5999 * 60 + 59 = 359999,
    // and -5 ends at 0 frames, not at 59.
    int32_t seconds, frames;
  } cases[] = {{0, 59}, {1, 119}, {6000, 359999}, {-5, 0}, {2000000000, 359999}};
  for (const auto& c : cases) {
    party().SetTimer(1, c.seconds);
    EXPECT_EQ(party().Timers[1].Frames, c.frames) << c.seconds;
  }
  party().SetTimer(0, 1);
  party().StartTimer(0, true, false);
  int32_t changes = 0, frames = 0;
  while (party().Timers[0].Running) {
    // TickTimers answers whether a shown second changed, so the sum counts display changes. From
    // 119 the shown value stays 1 down to frame 60 and becomes 0 at frame 59, which is one change
    // in 60 ticks.
    changes += party().TickTimers();
    ++frames;
  }
  EXPECT_EQ(frames, 60);  // 119 frames: stops when the shown seconds reach 0
  EXPECT_EQ(party().Timers[0].Frames, 59);
  EXPECT_EQ(changes, 1);
  // Running out also hides the timer that StartTimer had made visible.
  EXPECT_EQ(party().Timers[0].Visible, 0);
  EXPECT_FALSE(party().TickTimers());  // stopped: no change
  EXPECT_EQ(party().Timers[0].Frames, 59);
  // There are two timers, 0 and 1; another index is a failed assertion and is not ignored.
  EXPECT_THROW(party().SetTimer(2, 5), EAssertionFailure);
}

TEST_F(Party, AveragesAndExhaustion) {
  // An empty party gives an average of 1, not a division by zero.
  EXPECT_EQ(party().AverageLevel(), 1);
  EXPECT_EQ(party().AverageAgility(), 1);
  EXPECT_EQ(party().Exhaustion(), 0);  // nobody is tired
  actor(1, 100, 0, 10).InitialLevel = 4;
  actor(2, 300, 0, 20).InitialLevel = 7;
  db.System.PartySize = 2;
  db.System.Party = {1, 2};
  newGame();
  // The averages drop the fraction: levels 4 and 7 give 11 / 2 = 5, and agility 10 and 20 give 15.
  EXPECT_EQ(party().AverageLevel(), 5);
  EXPECT_EQ(party().AverageAgility(), 15);
  // No SP at all: the SP part counts as spent.
  EXPECT_EQ(party().Exhaustion(), 34);
  // With HP and SP both counting as spent, exhaustion reaches its top value of 100.
  hero(1).Hp = 0;
  hero(2).Hp = 0;
  EXPECT_EQ(party().Exhaustion(), 100);
  hero(2).Hp = 150;
  hero(2).MaxSpBonus = 40;
  hero(2).Sp = 40;
  // HP 150 of 400, SP 40 of 40: 100 - trunc((0.375 * 2 + 1) * 100 / 3) = 100 - 58.
  EXPECT_EQ(party().Exhaustion(), 42);
  // The excess is cut for each member before summing: hero 1 has 0 and hero 2 counts 300, so HP is
  // 300 of 400. That gives 100 - trunc((0.75 * 2 + 1) * 100 / 3) = 100 - 83 = 17. Cutting just the
  // total to 400 would give 0.
  hero(2).Hp = 5000;  // more than the maximum (a loaded save) counts as full
  EXPECT_EQ(party().Exhaustion(), 17);
}

// UseItemOnActors takes an item and a place in the party, not an actor id, and answers whether the
// item had an effect. A refused or useless attempt must not cost a piece.
TEST_F(Party, MedicineHealsRevivesAndCures) {
  actor(1, 100, 50);
  actor(2, 200, 50);
  db.System.PartySize = 2;
  db.System.Party = {1, 2};
  condition(2).Persistent = 1;
  TLcfItemItem& potion = item(1, ikMedicine);
  potion.HpPercent = 10;
  potion.HpAmount = 20;
  // A single use to a piece makes the item count drop at once when the item works, which the test
  // reads back below.
  potion.Uses = 1;
  TLcfItemItem& phoenix = item(2, ikMedicine);
  phoenix.OnlyDead = 1;
  phoenix.HpPercent = 50;
  test::SetEntries(phoenix.Conditions, {{kDeathCondition, 1}});
  TLcfItemItem& ether = item(3, ikMedicine);
  // This scope reaches the whole party, so the place passed on use does not limit who is treated.
  ether.Scope = 1;
  ether.SpAmount = 30;
  test::SetEntries(ether.Conditions, {{2, 1}});
  newGame();
  for (int32_t id = 1; id <= 3; ++id) party().AddItems(id, 5);
  // Whether an item can be used depends on the scene, so the menu is set before the first use.
  state->System.Scene = kSceneMenu;

  EXPECT_FALSE(party().UseItemOnActors(1, 0));  // at full HP: no effect, no use spent
  EXPECT_EQ(party().CountItem(1), 5);
  hero(1).Hp = 50;
  EXPECT_TRUE(party().UseItemOnActors(1, 0));
  // 10 percent of the maximum 100 plus the fixed 20 heals 30, taking 50 to 80.
  EXPECT_EQ(hero(1).Hp, 80);
  EXPECT_EQ(party().CountItem(1), 4);

  EXPECT_FALSE(party().UseItemOnActors(2, 1));  // only for the dead
  hero(2).TakeDamage(500, true);
  EXPECT_TRUE(party().UseItemOnActors(2, 1));
  // Half of the maximum of 200 gives 100, with nothing added for the revival itself.
  EXPECT_EQ(hero(2).Hp, 100);  // revived with the item's healing

  // One item does two jobs here: place 0 gains SP while the member at place 1 is cured.
  hero(1).Sp = 0;
  hero(2).AddCondition(2);
  EXPECT_TRUE(party().UseItemOnActors(3, 0));  // every member
  EXPECT_EQ(hero(1).Sp, 30);
  EXPECT_FALSE(hero(2).HasCondition(2));

  test::SetEntries(potion.ActorPermissions, {{1, 0}});
  // HP is lowered first so that there is something to heal; the refusal can then come only from
  // the permission and not from a lack of effect.
  hero(1).Hp = 10;
  EXPECT_FALSE(party().UseItemOnActors(1, 0));  // not permitted
}

// A book works once for a given skill and fails when the member knows it. A seed adds to the
// permanent bonuses: maximum HP 100 + 20 = 120 and attack 10 + 3 = 13.
TEST_F(Party, BooksAndSeedsWorkOnTheLivingChosenMember) {
  actor(1, 100, 50, 10);
  db.System.PartySize = 1;
  db.System.Party = {1};
  TLcfItemItem& book = item(1, ikSkillBook);
  book.SkillId = 7;
  TLcfItemItem& seed = item(2, ikSeed);
  seed.AttackBonus = 3;
  seed.MaxHpBonus = 20;
  newGame();
  party().AddItems(1, 2);
  party().AddItems(2, 2);
  EXPECT_TRUE(party().UseItemOnActors(1, 0));
  EXPECT_TRUE(hero(1).KnowsSkill(7));
  EXPECT_FALSE(party().UseItemOnActors(1, 0));  // known already
  EXPECT_TRUE(party().UseItemOnActors(2, 0));
  EXPECT_EQ(hero(1).GetMaxHp(), 120);
  EXPECT_EQ(hero(1).GetBaseAttack(), 13);
  // The hero is dead from here on, so the same seed that worked above is refused. Place 3 is empty
  // and gives false without an error.
  hero(1).TakeDamage(1000, true);
  EXPECT_FALSE(party().UseItemOnActors(2, 0));
  EXPECT_FALSE(party().UseItemOnActors(2, 3));  // nobody there
}

// Each case sets the scene and asks again for the same party, so an answer depends on the scene,
// the item record and, for skill items, the skill behind it.
TEST_F(Party, ItemUsabilityBySceneAndKind) {
  actor(1);
  db.System.PartySize = 1;
  db.System.Party = {1};
  item(1, ikMedicine).NotInBattle = 1;
  item(2, ikSwitchItem).UsableOnField = 1;
  item(3, ikCommon);
  TLcfItemItem& scroll = item(4, ikSkillItem);
  scroll.SkillId = 1;
  TLcfSkillItem& heal = skill(1);
  // Item 4 gets its usability from this skill, which acts on HP; item 5 points to a skill of
  // another kind and is refused in the menu.
  heal.Scope = 3;
  heal.AffectHp = 1;
  TLcfItemItem& warp = item(5, ikSkillItem);
  warp.SkillId = 2;
  skill(2).Kind = 1;
  newGame();
  struct Case {
    uint8_t scene;
    int32_t item;
    bool usable;
  } cases[] = {{kSceneMenu, 1, true},    {kSceneBattle, 1, false}, {kSceneMenu, 2, true},  {kSceneBattle, 2, false},
               {kSceneMenu, 3, false},   {kSceneMenu, 4, true},    {kSceneBattle, 4, true}, {kSceneMenu, 5, false},
               {kSceneField, 1, false}};
  for (const auto& c : cases) {
    state->System.Scene = c.scene;
    EXPECT_EQ(party().IsItemUsable(c.item), c.usable) << int(c.scene) << " " << c.item;
  }
  state->System.Scene = kSceneMenu;
  EXPECT_TRUE(hero(1).CanUseItem(4));
  // The permission is taken from the only member. The party's answer follows its members, so the
  // item that was usable in the menu a moment ago no longer is.
  test::SetEntries(db.Items.Get(4).ActorPermissions, {{1, 0}});
  EXPECT_FALSE(hero(1).CanUseItem(4));
  EXPECT_FALSE(party().IsItemUsable(4));  // nobody may use it
}

// CountItem sees the bag alone. HasItem also looks at what the members wear, so a check for a key
// piece of equipment holds while it is worn.
TEST_F(Party, EquippedItemsCountAsHeld) {
  actor(1).InitialEquip = {1, 0, 0, 0, 0};
  db.System.PartySize = 1;
  db.System.Party = {1};
  item(1, ikWeapon);
  newGame();
  EXPECT_EQ(party().CountItem(1), 0);
  EXPECT_EQ(party().CountEquipped(1), 1);
  EXPECT_TRUE(party().HasItem(1));
  EXPECT_FALSE(party().HasItem(2));
}

// Fills the party with values unlike the defaults, saves it, loads it into a new object and saves
// that again. The last comparison of bytes also covers fields that are not checked by name.
TEST_F(Party, SavesAndLoadsEveryField) {
  actor(1);
  actor(2);
  db.System.PartySize = 2;
  db.System.Party = {2, 1};
  newGame();
  party().AddItems(4, 3);
  // Added after item 4 but stored before it. Ids and counts are parallel lists, so 99 has to move
  // to the front together with its id.
  party().AddItems(1, 99);
  party().Gold = 1234;
  party().SetTimer(1, 90);
  // The last argument comes back as the timer's InBattle field after loading.
  party().StartTimer(1, true, true);
  party().CountBattle();
  party().CountVictory();
  party().CountStep();
  party().CountBattleTurn();
  std::vector<uint8_t> saved = test::SavedBytes(party());
  TLcfgPartyInfo loaded;
  test::LoadBytes(loaded, saved);
  EXPECT_EQ(loaded.Members, (std::vector<uint16_t>{2, 1}));
  EXPECT_EQ(loaded.ItemIds, (std::vector<uint16_t>{1, 4}));
  EXPECT_EQ(loaded.ItemCounts, (std::vector<uint8_t>{99, 3}));
  EXPECT_EQ(loaded.Gold, 1234);
  EXPECT_EQ(loaded.Timers[1].Frames, 90 * 60 + 59);
  EXPECT_EQ(loaded.Timers[1].InBattle, 1);
  // Four different counters were raised once each; the sum is 4 when none is lost or doubled on
  // the way.
  EXPECT_EQ(loaded.Battles + loaded.Victories + loaded.Steps + loaded.BattleTurns, 4);
  EXPECT_EQ(test::SavedBytes(loaded), saved);

  // An empty party still writes its two counts.
  TLcfgPartyInfo empty;
  EXPECT_EQ(test::SavedBytes(empty), (std::vector<uint8_t>{1, 1, 0, 2, 0, 11, 1, 0, 12, 0, 13, 0, 14, 0, 0}));
}

TEST_F(Party, ASaveWithAMemberTwiceKeepsItsFirstPlace) {
  TLcfgPartyInfo stored;
  // Written straight into the list, because AddMember would refuse the repeats. Loading keeps the
  // first 2 and the first 1 and drops the later ones, so each actor still holds one place.
  stored.Members = {2, 1, 2, 3, 1};
  TLcfgPartyInfo loaded;
  test::LoadBytes(loaded, test::SavedBytes(stored));
  EXPECT_EQ(loaded.Members, (std::vector<uint16_t>{2, 1, 3}));
}

// SetUpTestParty replaces the normal starting party, actor 3 here, with the test players in their
// stored order and sets each to its own level and equipment. The hero's level 9 and the HP of 3
// below show that earlier state is overwritten.
TEST_F(Party, BattleTestPartyAtItsLevelsAndEquipment) {
  actor(1);
  actor(2, 80, 20).InitialLevel = 9;
  actor(3);
  db.System.PartySize = 1;
  db.System.Party = {3};
  item(1, ikWeapon);
  item(2, ikMedicine);
  item(3, ikCommon);
  db.Items.Get(2).NotInBattle = 0;
  TLcfTestPlayerItem& first = db.System.TestPlayers.Obtain(1);
  first.ActorId = 2;
  first.Level = 4;
  first.EquipmentIds = {1, 0, 0, 0, 3};  // a common item fits no slot
  db.System.TestPlayers.Obtain(2).ActorId = 1;
  newGame();
  hero(2).Hp = 3;
  state->System.Scene = kSceneBattle;
  party().SetUpTestParty();
  EXPECT_EQ(party().Members, (std::vector<uint16_t>{2, 1}));
  EXPECT_EQ(hero(2).Level, 4);
  // Experience is moved to the threshold of the new level, so level and experience agree.
  EXPECT_EQ(hero(2).Exp, hero(2).ExpForLevel(4));
  EXPECT_EQ(hero(2).Hp, 80);
  EXPECT_EQ(hero(2).Equipment, (std::array<uint16_t, 5>{1, 0, 0, 0, 0}));
  // The medicine is handed out as a full stack, while the weapon and the common item are not put
  // in the bag. The worn weapon does not show in CountItem either.
  EXPECT_EQ(party().CountItem(2), 99);
  EXPECT_EQ(party().CountItem(1), 0);
  EXPECT_EQ(party().CountItem(3), 0);
}

// The top-level chunk `id` of a save file, or nothing.
std::vector<uint8_t> saveChunk(const std::string& path, int32_t id) {
  // The returned bytes are the payload without its id and length, the form that LoadBytes takes. A
  // missing chunk and an empty one both give an empty result, so callers that need the chunk have
  // to check for it.
  std::vector<uint8_t> bytes = platform::ReadFileBytes(path);
  ReadStream in(bytes);
  ReadSignature(in, kSaveDataSignature);
  while (in.Remaining() > 0) {
    int32_t chunk = ReadPackedInt(in);
    size_t length = ReadPackedLength(in);
    // Taking the payload as a stream of its own moves the outer stream past it, so chunks with
    // another id are skipped without being understood.
    ReadStream payload = in.Chunk(length);
    if (chunk == id) {
      std::vector<uint8_t> out(length);
      payload.Read(out.data(), length);
      return out;
    }
  }
  return {};
}

// Fixture that replaces the hand-made database with that of a real game from the fixtures folder.
class RealGames : public test::BattleTest {
 protected:
  void open(const std::string& game) {
    // The folder keeps its trailing slash because save names are appended to it directly. The
    // database has to be loaded before newGame, which builds the heroes from it.
    Startup().GameDir = test::FixtureGamesFolder() + game + "/";
    db.LoadDataBase(Startup().GameDir);
    newGame();
  }
};

TEST_F(RealGames, NewGamePartyComesFromTheDatabase) {
  VELDRA_REQUIRE_FIXTURES();
  struct Case {
    const char* game;
    int32_t actors;
    const char* leader;
    int32_t hp, sp, attack, skills;
    const char* face;
    // Tells whether the face picture has anything drawn in it. The first game names a face and
    // still shows an empty picture, so the name alone is not enough to test.
    bool faceShown;
  } cases[] = {{"three-daisies", 20, "Meggy", 100, 100, 1, 2, "Maggy0", false},
               {"you-may-not", 1, "Sumireko", 40, 5, 14, 1, "sumi", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.game);
    open(c.game);
    TLcfgPartyInfo& party = state->Party;
    EXPECT_EQ(state->Actors.Count(), c.actors);
    ASSERT_EQ(party.MemberCount(), 1);
    TLcfgPlayerItem& leader = *party.MemberAt(0);
    const TLcfPlayerItem& record = db.Actors.Get(leader.Id);
    EXPECT_EQ(leader.GetName(), c.leader);
    EXPECT_EQ(leader.Level, record.InitialLevel);
    EXPECT_EQ(leader.Exp, leader.ExpForLevel(leader.Level));
    EXPECT_EQ(leader.Hp, c.hp);
    EXPECT_EQ(leader.GetMaxHp(), c.hp);
    EXPECT_EQ(leader.Sp, c.sp);
    EXPECT_EQ(leader.GetBaseAttack(), c.attack);
    EXPECT_EQ(leader.SkillCount(), c.skills);
    // A game may store a starting item that its actor cannot wear. Such a slot starts empty, so
    // the expected value depends on CanEquip.
    for (int32_t slot = 0; slot < kEquipmentSlots; ++slot)
      EXPECT_EQ(leader.GetEquipment(slot), leader.CanEquip(slot, record.InitialEquip[slot]) ? record.InitialEquip[slot] : 0);
    EXPECT_EQ(leader.GetFaceSetName(), c.face);
    EXPECT_EQ(party.FaceOf(0).Width(), 48);
    EXPECT_EQ(!party.FaceOf(0).IsRectClear(party.FaceOf(0).Bounds()), c.faceShown);
    // Every actor, in the party or not, starts as its record says.
    for (const auto& entry : state->Actors.Items()) {
      // The list hands out its general entry type, so each entry is cast to reach the hero's level
      // and HP.
      auto& a = static_cast<TLcfgPlayerItem&>(*entry);
      EXPECT_EQ(a.Level, db.Actors.Get(a.Id).InitialLevel) << a.Id;
      EXPECT_EQ(a.Hp, a.GetMaxHp()) << a.Id;
    }
  }
}

// Loads the actors and the party from each save, checks that their values lie within the limits,
// and writes them back. The bytes must match the file exactly, so a field lost, reordered or given
// another default shows up here.
TEST_F(RealGames, SavedActorsAndPartyLoadAndWriteBackTheSame) {
  VELDRA_REQUIRE_FIXTURES();
  int32_t saves = 0;
  for (const std::string& game : test::FixtureGames()) {
    // Done for each game before its saves are read, since loaded heroes take names, curves and
    // limits from the open database.
    open(game);
    for (const auto& file : std::filesystem::directory_iterator(Startup().GameDir)) {
      if (file.path().extension() != ".lsd") continue;
      SCOPED_TRACE(file.path().string());
      ++saves;
      std::vector<uint8_t> actors = saveChunk(file.path().string(), 108);
      std::vector<uint8_t> party = saveChunk(file.path().string(), 109);
      ASSERT_FALSE(actors.empty());
      ASSERT_FALSE(party.empty());
      // Both parts are needed before the leader is looked at: the party holds just the ids, and
      // the heroes' values come from the actors.
      test::LoadBytes(state->Actors, actors);
      test::LoadBytes(state->Party, party);
      EXPECT_EQ(state->Actors.Count(), db.Actors.Count());
      ASSERT_EQ(state->Party.MemberCount(), 1);
      TLcfgPlayerItem& leader = *state->Party.MemberAt(0);
      EXPECT_GE(leader.Level, 1);
      EXPECT_LE(leader.Level, leader.GetMaxLevel());
      EXPECT_GT(leader.Hp, 0);
      EXPECT_LE(leader.Hp, leader.GetMaxHp());
      EXPECT_LE(leader.Sp, leader.GetMaxSp());
      EXPECT_EQ(leader.ClassOverride, -1);
      EXPECT_LE(state->Party.Gold, kMaxGold);
      EXPECT_TRUE(std::is_sorted(state->Party.ItemIds.begin(), state->Party.ItemIds.end()));
      for (int32_t i = 0; i < state->Party.ItemKindCount(); ++i) {
        // A stack that runs out leaves the list, so a stored count of 0 would be an entry that
        // should not exist.
        EXPECT_GE(state->Party.ItemCountAt(i), 1);
        EXPECT_LE(state->Party.ItemCountAt(i), kMaxItemCount);
      }
      EXPECT_EQ(test::SavedBytes(state->Party), party);
      EXPECT_EQ(test::SavedBytes(state->Actors), actors);
    }
  }
  // The loops pass without a single check when no save is found; the fixed count catches that.
  EXPECT_EQ(saves, 5);
}

TEST_F(RealGames, KnownSaveContents) {
  VELDRA_REQUIRE_FIXTURES();
  open("three-daisies");
  test::LoadBytes(state->Party, saveChunk(Startup().GameDir + "Save03.lsd", 109));
  EXPECT_EQ(state->Party.ItemKindCount(), 71);
  EXPECT_EQ(state->Party.ItemAt(0), 1);
  EXPECT_EQ(state->Party.Gold, 0);
  // Opening the second game replaces the database and starts anew, so nothing of the save loaded
  // above carries over.
  open("you-may-not");
  test::LoadBytes(state->Actors, saveChunk(Startup().GameDir + "Save01.lsd", 108));
  test::LoadBytes(state->Party, saveChunk(Startup().GameDir + "Save01.lsd", 109));
  EXPECT_EQ(state->Party.ItemKindCount(), 5);
  EXPECT_EQ(state->Party.MemberAt(0)->GetName(), "Sumireko");
  EXPECT_EQ(state->Party.MemberAt(0)->Hp, 40);
  EXPECT_EQ(state->Party.MemberAt(0)->Conditions.size(), 10u);
}

}  // namespace
}  // namespace veldra

namespace veldra {
namespace {

// The program's own start on a real game: the save data's reset makes the party.
TEST(RealGameStart, TheFormsResetSetsUpTheStartingParty) {
  VELDRA_REQUIRE_FIXTURES();
  // The startup settings are shared by the whole program, so they are reset before this test sets
  // its own.
  Startup() = TStartupState{};
  Startup().GameDir = test::FixtureGamesFolder() + "you-may-not/";
  Startup().ShowLogo = false;
  std::unique_ptr<platform::Platform> os = platform::CreateHeadlessPlatform();
  os->Settings = platform::CreateMemorySettingsStore();
  // The platform is registered before the form is made and outlives it, because the form is built
  // on it and its input.
  SetOs(os.get());
  TRunOptions options;
  {
    // The inner block ends the form's life before the platform is unregistered. The calls follow
    // the program's own order: create, show, then the new game on the save data.
    TFormLcfGameMain form(*os, *os->Input, options);
    form.FormCreate();
    form.FormShow();
    TLcfgSaveData& state = *form.SaveData;
    state.NewGame(*form.MapTree);
    ASSERT_EQ(state.Party.MemberCount(), 1);
    EXPECT_EQ(state.Party.MemberAt(0)->GetName(), "Sumireko");
    EXPECT_EQ(state.Party.MemberAt(0)->Hp, 40);
    EXPECT_EQ(state.Actors.Count(), form.DataBase->Actors.Count());
  }
  // Both shared pointers are cleared once the form is gone, so that later tests do not reach
  // objects that no longer exist.
  SetOs(nullptr);
  SetGameDataBase(nullptr);
}

}  // namespace
}  // namespace veldra
