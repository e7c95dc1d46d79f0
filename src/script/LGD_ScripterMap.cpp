// The commands of the map: characters, the screen and sound.
#include "script/LGD_Scripter.h"

namespace veldra {

bool TLcfgBaseScripter::executeMapCommand(TLcfgScriptData&, const TLcfEventScriptLine&) { return false; }

}  // namespace veldra
