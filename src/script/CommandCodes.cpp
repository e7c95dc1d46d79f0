/*
 * Maps script command codes to readable names and separates the codes that give a script its shape
 * from those that act. Both functions are plain switches over the sc constants, with no state and
 * no required order of calls. Every structural code also has a name, so a new marker needs an
 * entry in both switches, a new command only in the first.
 */
#include "script/CommandCodes.h"

namespace veldra {

// Returns the constant's name without its sc prefix. The view points at a string literal, so it
// stays valid for the whole run. Because the constants are case labels, giving two of them the
// same number stops the build here.
std::string_view CommandName(int32_t code) {
  switch (code) {
    case scEnd: return "End";
    // End and BlockEnd differ for the interpreter: SkipToSameIndent stops at scEnd whatever its
    // indent, but at BlockEnd only when the indent matches.
    case scBlockEnd: return "BlockEnd";
    case scCallCommonEvent: return "CallCommonEvent";
    case scForceFlee: return "ForceFlee";
    case scSetActorCommandTuning: return "SetActorCommandTuning";
    case scChangeClass: return "ChangeClass";
    case scChangeBattleCommands: return "ChangeBattleCommands";
    // ShowMessage to InputNumber are the five codes that ExecuteNext holds back while an open
    // message window is in state 0.
    case scShowMessage: return "ShowMessage";
    case scMessageOptions: return "MessageOptions";
    case scChangeFace: return "ChangeFace";
    case scShowChoices: return "ShowChoices";
    case scInputNumber: return "InputNumber";
    case scControlSwitches: return "ControlSwitches";
    case scControlVariables: return "ControlVariables";
    case scControlTimer: return "ControlTimer";
    case scChangeGold: return "ChangeGold";
    case scChangeItems: return "ChangeItems";
    case scChangeParty: return "ChangeParty";
    case scChangeExp: return "ChangeExp";
    case scChangeLevel: return "ChangeLevel";
    case scChangeParameters: return "ChangeParameters";
    case scChangeSkills: return "ChangeSkills";
    case scChangeEquipment: return "ChangeEquipment";
    case scChangeHp: return "ChangeHp";
    case scChangeSp: return "ChangeSp";
    case scChangeCondition: return "ChangeCondition";
    case scFullRecovery: return "FullRecovery";
    case scSimulatedAttack: return "SimulatedAttack";
    case scChangeActorName: return "ChangeActorName";
    case scChangeActorTitle: return "ChangeActorTitle";
    case scChangeActorGraphic: return "ChangeActorGraphic";
    case scChangeActorFace: return "ChangeActorFace";
    case scChangeVehicleGraphic: return "ChangeVehicleGraphic";
    case scChangeSystemMusic: return "ChangeSystemMusic";
    case scChangeSystemSound: return "ChangeSystemSound";
    case scChangeSystemGraphic: return "ChangeSystemGraphic";
    case scChangeTransition: return "ChangeTransition";
    // StartEventBattle, StartShop and Inn are not structural, though their case and end codes are:
    // the opener does the work, the cases only mark where an outcome begins.
    case scStartEventBattle: return "StartEventBattle";
    case scStartShop: return "StartShop";
    case scInn: return "Inn";
    case scStartNameEntry: return "StartNameEntry";
    case scTeleport: return "Teleport";
    case scMemorizeLocation: return "MemorizeLocation";
    case scTeleportToVariables: return "TeleportToVariables";
    case scRideVehicle: return "RideVehicle";
    case scSetVehicleLocation: return "SetVehicleLocation";
    case scSetEventLocation: return "SetEventLocation";
    case scSwapEventLocations: return "SwapEventLocations";
    case scGetTerrainId: return "GetTerrainId";
    case scGetEventId: return "GetEventId";
    case scEraseScreen: return "EraseScreen";
    case scShowScreen: return "ShowScreen";
    case scTintScreen: return "TintScreen";
    case scFlashScreen: return "FlashScreen";
    case scShakeScreen: return "ShakeScreen";
    case scPanScreen: return "PanScreen";
    case scSetWeather: return "SetWeather";
    // The three picture codes wait until the message window is closed (waitsForClosedWindow in the
    // interpreter); the tint, flash and shake codes above are not on that list.
    case scShowPicture: return "ShowPicture";
    case scMovePicture: return "MovePicture";
    case scErasePicture: return "ErasePicture";
    case scShowBattleAnimation: return "ShowBattleAnimation";
    case scSetHeroTransparency: return "SetHeroTransparency";
    case scFlashEvent: return "FlashEvent";
    case scSetMoveRoute: return "SetMoveRoute";
    case scWaitForAllMovement: return "WaitForAllMovement";
    case scStopAllMovement: return "StopAllMovement";
    case scWait: return "Wait";
    case scPlayMusic: return "PlayMusic";
    case scFadeOutMusic: return "FadeOutMusic";
    case scMemorizeMusic: return "MemorizeMusic";
    case scPlayMemorizedMusic: return "PlayMemorizedMusic";
    case scPlaySound: return "PlaySound";
    case scPlayMovie: return "PlayMovie";
    case scKeyInput: return "KeyInput";
    case scChangeChipset: return "ChangeChipset";
    case scChangePanorama: return "ChangePanorama";
    case scSetEncounterRate: return "SetEncounterRate";
    case scReplaceTiles: return "ReplaceTiles";
    case scChangeTeleportTargets: return "ChangeTeleportTargets";
    case scAllowTeleport: return "AllowTeleport";
    case scSetEscapeLocation: return "SetEscapeLocation";
    case scAllowEscape: return "AllowEscape";
    case scOpenSaveMenu: return "OpenSaveMenu";
    case scAllowSaving: return "AllowSaving";
    case scOpenMainMenu: return "OpenMainMenu";
    case scAllowMainMenu: return "AllowMainMenu";
    // ConditionalBranch and BreakLoop count as commands, Loop and Label as structure.
    // IsStructuralCode therefore accepts both ends of a loop, but only the ElseBranch and
    // BranchEnd of a condition.
    case scConditionalBranch: return "ConditionalBranch";
    case scLabel: return "Label";
    case scJumpToLabel: return "JumpToLabel";
    case scLoop: return "Loop";
    case scBreakLoop: return "BreakLoop";
    case scEndEventProcessing: return "EndEventProcessing";
    case scEraseEvent: return "EraseEvent";
    case scCallEvent: return "CallEvent";
    case scComment: return "Comment";
    case scGameOver: return "GameOver";
    case scReturnToTitle: return "ReturnToTitle";
    case scChangeMonsterHp: return "ChangeMonsterHp";
    case scChangeMonsterSp: return "ChangeMonsterSp";
    case scChangeMonsterCondition: return "ChangeMonsterCondition";
    case scShowHiddenMonster: return "ShowHiddenMonster";
    case scChangeBattleBackdrop: return "ChangeBattleBackdrop";
    case scShowBattleAnimationInBattle: return "ShowBattleAnimationInBattle";
    case scBattleBranch: return "BattleBranch";
    case scAbortBattle: return "AbortBattle";
    // From here to the last case every code is structural as well; the other five, End, BlockEnd,
    // Label, Loop and Comment, stand among the commands above.
    case scMessageLine: return "MessageLine";
    case scChoiceCase: return "ChoiceCase";
    case scChoicesEnd: return "ChoicesEnd";
    case scBattleVictoryCase: return "BattleVictoryCase";
    case scBattleEscapeCase: return "BattleEscapeCase";
    case scBattleDefeatCase: return "BattleDefeatCase";
    case scBattleCasesEnd: return "BattleCasesEnd";
    case scShopTradedCase: return "ShopTradedCase";
    case scShopNoTradeCase: return "ShopNoTradeCase";
    case scShopCasesEnd: return "ShopCasesEnd";
    case scInnStayCase: return "InnStayCase";
    case scInnLeaveCase: return "InnLeaveCase";
    case scInnCasesEnd: return "InnCasesEnd";
    case scElseBranch: return "ElseBranch";
    case scBranchEnd: return "BranchEnd";
    case scLoopEnd: return "LoopEnd";
    case scCommentLine: return "CommentLine";
    case scBattleElse: return "BattleElse";
    case scBattleBranchEnd: return "BattleBranchEnd";
  }
  // An unlisted code gives an empty view, which no listed code does, so empty() detects an unknown
  // number.
  return {};
}

// Looks at the code alone, not at its place in a script. A number that CommandName does not know
// also gives false, so false does not prove that the code is a command.
bool IsStructuralCode(int32_t code) {
  switch (code) {
    // Label and JumpToLabel fall on opposite sides: the first marks a place, the second moves the
    // script to it.
    case scEnd: case scBlockEnd: case scLabel:
    case scLoop: case scComment: case scMessageLine:
    case scChoiceCase: case scChoicesEnd: case scBattleVictoryCase:
    case scBattleEscapeCase: case scBattleDefeatCase: case scBattleCasesEnd:
    case scShopTradedCase: case scShopNoTradeCase: case scShopCasesEnd:
    case scInnStayCase: case scInnLeaveCase: case scInnCasesEnd:
    case scElseBranch: case scBranchEnd: case scLoopEnd:
    case scCommentLine: case scBattleElse: case scBattleBranchEnd:
      return true;
  }
  return false;
}

}  // namespace veldra
