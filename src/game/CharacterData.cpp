/*
 * Maps each animation word of the roster file to the list and speed fields that store it, so the
 * roster loader can fill fourteen animations in one loop.
 */
#include "game/CharacterData.h"

#include "game/GlurbMemory.h"

PM_CLASS_DEF(CharacterData, pm::Object, "CharacterData")

const std::vector<std::string>& CharacterData::animationNames() {
  static const std::vector<std::string> names = {"stand", "dance", "walk",   "skid", "leap",   "freefall", "rise",
                                                 "fall",  "land",  "attack", "hurt", "squish", "ledge",    "utility"};
  return names;
}

// The pointers lead into this object and stay good only while it lives; the caller writes through
// them. The match is exact and case-sensitive, and the first pointer must be tested before use,
// since an unknown word gives two nulls.
std::pair<CharacterData::FrameList*, int32_t*> CharacterData::animationPair(const std::string& id) {
  if (id == "stand") return {&standAnim, &standAnimSpeed};
  if (id == "dance") return {&danceAnim, &danceAnimSpeed};
  if (id == "walk") return {&walkAnim, &walkAnimSpeed};
  if (id == "skid") return {&skidAnim, &skidAnimSpeed};
  if (id == "leap") return {&leapAnim, &leapAnimSpeed};
  if (id == "freefall") return {&freefallAnim, &freefallAnimSpeed};
  if (id == "rise") return {&riseAnim, &riseAnimSpeed};
  if (id == "fall") return {&fallAnim, &fallAnimSpeed};
  if (id == "land") return {&landAnim, &landAnimSpeed};
  if (id == "attack") return {&attackAnim, &attackAnimSpeed};
  if (id == "hurt") return {&hurtAnim, &hurtAnimSpeed};
  if (id == "squish") return {&squishAnim, &squishAnimSpeed};
  if (id == "ledge") return {&ledgeAnim, &ledgeAnimSpeed};
  if (id == "utility") return {&utilityAnim, &utilityAnimSpeed};
  return {nullptr, nullptr};
}
