// What an event command fills in before it switches to the shop or the name
// entry scene. A request keeps its values after the scene has been left,
// until the next command sets it.
#pragma once

#include <cstdint>
#include <vector>

#include "game/ResultTarget.h"

namespace veldra {

struct TShopRequest {
  int32_t Kind = 0;        // 0 buy and sell, 1 buy only, 2 sell only
  int32_t MessageSet = 0;  // which of the vocabulary's three shop text sets
  std::vector<int32_t> Goods;  // item ids for sale, in the order given
  // Receives 0 once anything was bought or sold, else 1.
  TResultTarget Outcome;
};

struct TNameRequest {
  int32_t ActorId = 0;
  int32_t Page = 0;              // the letter page shown first: 0 or 1
  int32_t ShowCurrentName = 0;   // not 0: typing starts from the actor's name
};

}  // namespace veldra
