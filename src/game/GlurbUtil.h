#pragma once
// GlurbUtil: small helpers shared by the match, the match set-up screens and the options menu:
// the local players among a list of input sources, a game mode's display name, whether a mode
// lets players pick their glurbs, and the minutes-and-seconds text of the match clock.
#include <cstdint>
#include <string>
#include <vector>

#include "core/Ref.h"
#include "game/enums/GameMode.h"
#include "game/glurbInput/PlayerInputSource.h"

class PlayerInputObject;

class GlurbUtil {
 public:
  GlurbUtil() = delete;

  // The input object of a Local source; null for a Remote one.
  static pm::Ref<PlayerInputObject> local(const PlayerInputSource& source);
  // The input objects of the Local sources, in order.
  static std::vector<pm::Ref<PlayerInputObject>> getLocalInputs(const std::vector<PlayerInputSource>& sources);
  // "Elimination", "Shuffle", "Swap", "Monobattle", "Glurb Rush" (untranslated).
  static std::string modeName(GameMode mode);
  // Elimination and Swap let players pick their glurbs.
  static bool isPickMode(GameMode mode);
  // "m:ss" of whole seconds: 0 -> "0:00", 65 -> "1:05", 3600 -> "60:00". A negative time shows
  // as "0:00" (a clock that ran past its limit).
  static std::string displayTime(int32_t seconds);
  // The text with every occurrence of `what` replaced by `with` (the placeholders of translated
  // result and award texts).
  static std::string replaceAll(std::string text, const std::string& what, const std::string& with);
};
