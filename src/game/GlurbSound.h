#pragma once
// GlurbSound: plays the game's sound effects: a sound file of the asset library, once, through
// the engine's sound front end.
#include <string>

#include "core/Ref.h"

#include "pebblemint/sound/PmSound.h"

class GlurbSound {
 public:
  // Plays the sound once (not looped) at the volume; the playing sound, or null when the file is
  // missing or sound is off.
  static pm::Ref<PmSound> play(const std::string& path, double volume = 1);
};
