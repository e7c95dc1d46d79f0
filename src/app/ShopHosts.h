// What the shop and the name entry scenes are given of the running game.
#pragma once

#include "menu/LS_Name.h"
#include "menu/LS_Shop.h"

namespace veldra {

// The hosts of the running form; they hold no state of their own.
TShopHost& GameShopHost();
TNameHost& GameNameHost();

}  // namespace veldra
