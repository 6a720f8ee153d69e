#pragma once
// The keyboard players of the game scenes: a key binding set from eight key names, in the order
// left, right, up, down, jump, attack, swap, start.
#include <initializer_list>
#include <string>

#include "game/glurbInput/InputBindDat.h"
#include "game/glurbInput/KeyMapping.h"

namespace scenes {

inline pm::Ref<InputBindDat> keySet(const char* name, std::initializer_list<const char*> k) {
  auto set = pm::make<InputBindDat>();
  set->type = "key";
  set->name = name;
  const char* const* key = k.begin();
  for (auto* list : {&set->leftBinds, &set->rightBinds, &set->upBinds, &set->downBinds, &set->jumpBinds,
                     &set->attackBinds, &set->swapBinds, &set->startBinds})
    list->push_back(pm::make<KeyMapping>(std::string(*key++)));
  return set;
}

}  // namespace scenes
