#pragma once
// GlurbSound: the game's sound front end. Plays the game's sound effects (a sound file of the asset
// library, once, through the engine's sound front end), and keeps the player's three volumes
// (master, music, effects) with a mute flag each, which it turns into the volumes of the engine's
// two default sound groups: music plays at music × master, effects at sound × master × 0.45, and a
// mute flag makes its product 0 without changing the stored volume. It also writes and reads these
// settings as the `AudioOptions` element of the options file. Static members only; main thread only.
#include <string>

#include "core/Ref.h"

#include "pebblemint/sound/PmSound.h"

class PmSoundGroup;
namespace platform {
class XmlNode;
}

class GlurbSound {
 public:
  // The settings (0 to 1, and the flags). Read them freely; write them through the setters.
  static inline double MasterVolume = 1;
  static inline bool MasterMute = false;
  static inline double MusicVolume = 1;
  static inline bool MusicMute = false;
  static inline double SoundVolume = 1;
  static inline bool SoundMute = false;

  // Store the volume clamped to 0..1 (not-a-number stores 1, the default) and apply the group
  // volumes; return the stored value.
  static double set_MasterVolume(double value);
  static double set_MusicVolume(double value);
  static double set_SoundVolume(double value);
  // Store the flag and apply the group volumes; return the flag.
  static bool set_MasterMute(bool value);
  static bool set_MusicMute(bool value);
  static bool set_SoundMute(bool value);
  // Sets both default groups' volumes from the settings (nothing without the engine's sound).
  static void setVolumes();
  // Drops the sounds that no longer exist from the group's list, then sets the group's volume.
  static void adjustGroupVolume(PmSoundGroup& group, double volume);

  // Plays the sound once (not looped) at the volume; the playing sound, or null when the file is
  // missing or sound is off.
  static pm::Ref<PmSound> play(const std::string& path, double volume = 1);

  // Appends <AudioOptions MasterVolume=".." MasterMute=".." .../> to the document.
  static void SaveAudioOptions(platform::XmlNode& document);
  // Reads the document's first top-level AudioOptions element (or the element itself); without
  // one nothing changes. A volume that is missing or not a number reads as the default 1; a mute
  // flag is set exactly when its attribute is "true".
  static void LoadAudioOptions(const platform::XmlNode& node);
  // Puts every setting back to its default (tests).
  static void resetDefaults();
};
