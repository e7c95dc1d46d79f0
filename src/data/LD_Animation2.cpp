/*
 * Ties the chunk ids of battler animation sets, and of the entries that present skills and
 * weapons, to fields with defaults. A set owns a list of poses and a list of weapon graphics, both
 * created at full length by Clear, which the constructor calls. Defaults passed to the Bind calls
 * match those in Clear and must stay equal to them.
 */
#include "data/LD_Animation2.h"

namespace veldra {

namespace {
// What the first poses are used for.
const char* const kPoseNames[] = {"Idle Stance", "Right Hand", "Left Hand", "Skill",         "Dead",    "Damage",
                                  "Bad Status",  "Defend",     "Walking Left", "Walking Right", "Victory", "Item"};
}  // namespace

void TLcfBattleMyCharacterItem::BindChunk(int32_t id, TCatalogVarData& var, bool) {
  switch (id) {
    case 1: return var.BindString("Name", Name, true);
    case 2: return var.BindString("FileName", FileName, true);
    case 3: return var.BindInt("Index", Index, 0);
    case 4: return var.BindInt("Kind", Kind, 0);
    // Used when Kind is not 0; the default is 1 because ids count from 1.
    case 5: return var.BindInt("AnimationId", AnimationId, 1);
  }
}

void TLcfBattleMyCharacterItem::Clear() {
  TCatalogItem::Clear();
  FileName.clear();
  Index = 0;
  Kind = 0;
  AnimationId = 1;
}

void TLcfCBAWeaponItem::BindChunk(int32_t id, TCatalogVarData& var, bool) {
  switch (id) {
    case 1: return var.BindString("Name", Name, true);
    case 2: return var.BindString("FileName", FileName, true);
    case 3: return var.BindInt("Index", Index, 0);
  }
}

void TLcfCBAWeaponItem::Clear() {
  TCatalogItem::Clear();
  FileName.clear();
  Index = 0;
}

void TLcfAnimation2Item::BindChunk(int32_t id, TCatalogVarData& var, bool) {
  switch (id) {
    case 1: return var.BindString("Name", Name, true);
    case 2: return var.BindInt("Speed", Speed, 20);
    case 10: return var.BindList("Poses", Poses);
    case 11: return var.BindList("Weapons", Weapons);
  }
}

void TLcfAnimation2Item::Clear() {
  TCatalogItem::Clear();
  Speed = 20;
  // Has to come before the naming loop, which fetches poses 1 to 12 by id.
  Poses.Resize(kBattlerPoses);
  int32_t id = 1;
  // The order of kPoseNames is the id order: "Idle Stance" goes to id 1 (index 0) and "Item" to id
  // 12 (index 11). Inserting a name would shift all those after it. Poses 13 to 32 get no name
  // here.
  for (const char* name : kPoseNames) Poses.Get(id++).Name = name;
  Weapons.Resize(kBattlerPoses);
}

// Chunk 1 is not bound, so these entries carry no name; they are found by the id of their skill or
// weapon.
void TLcfCBADataItem::BindChunk(int32_t id, TCatalogVarData& var, bool) {
  switch (id) {
    case 2: return var.BindInt("Setting2", Setting2, 0);
    case 3: return var.BindInt("Setting3", Setting3, 0);
    case 4: return var.BindInt("Setting4", Setting4, 0);
    case 5: return var.BindInt("Setting5", Setting5, 0);
    case 6: return var.BindInt("Setting6", Setting6, 0);
    case 7: return var.BindInt("WeaponIndex", WeaponIndex, 0);
    case 8: return var.BindByte("MoveToTarget", MoveToTarget, 0);
    case 9: return var.BindInt("Setting9", Setting9, 0);
    case 12: return var.BindInt("MoveSpeed", MoveSpeed, 0);
    case 13: return var.BindInt("Setting13", Setting13, 1);
    case 14: return var.BindInt("Setting14", Setting14, 3);
  }
}

void TLcfCBADataItem::Clear() {
  TCatalogItem::Clear();
  Setting2 = Setting3 = Setting4 = Setting5 = Setting6 = 0;
  WeaponIndex = 0;
  MoveToTarget = 0;
  Setting9 = 0;
  MoveSpeed = 0;
  // These two do not start at 0; BindChunk passes the same 1 and 3.
  Setting13 = 1;
  Setting14 = 3;
}

}  // namespace veldra
