#pragma once
// GlurbSound: the game's sound front end (static members only). It keeps the player's master,
// music and effects volumes, each with a mute flag, and turns them into the volumes of the
// engine's two default sound groups: music plays at music × master, effects at
// effects × master × 0.45 (a mute flag counts as 0 without changing the stored volume). Every
// setter clamps to 0..1 and reapplies both group volumes; a not-a-number volume keeps the current
// value. It offers the calls through which the game plays sounds and music, and reads and writes
// its settings as the `AudioOptions` element of the options file.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/Ref.h"
#include "pebblemint/sound/PmSound.h"
#include "pebblemint/sound/PmSoundGroup.h"
#include "platform/xml/XmlNode.h"

class GlurbSound {
 public:
  GlurbSound() = delete;

  static double get_MasterVolume() { return _masterVolume; }
  static bool get_MasterMute() { return _masterMute; }
  static double get_MusicVolume() { return _musicVolume; }
  static bool get_MusicMute() { return _musicMute; }
  static double get_SoundVolume() { return _soundVolume; }
  static bool get_SoundMute() { return _soundMute; }
  static double set_MasterVolume(double volume);
  static bool set_MasterMute(bool mute);
  static double set_MusicVolume(double volume);
  static bool set_MusicMute(bool mute);
  static double set_SoundVolume(double volume);
  static bool set_SoundMute(bool mute);
  // Puts the six settings back to their defaults without touching the groups (tests).
  static void resetSettings();

  // Sets both group volumes from the settings.
  static void setVolumes();
  // Drops the sounds that no longer exist from the group, then sets its volume.
  static void adjustGroupVolume(PmSoundGroup* group, double volume);

  // Plays a sound effect once in the default sound group; null when the file is missing or sound
  // is off.
  static pm::Ref<PmSound> play(const std::string& path, double volume = 1);
  // Replaces the music (in the default music group); the music sound afterwards.
  static pm::Ref<PmSound> playMusic(const std::string& path, double volume = 1, bool looped = true);
  // The same for a track read for this play only and streamed (Assets::getMusic): the asset
  // library does not keep it, and it is decoded as it plays, so a long track costs about its
  // file's size and is gone once another track replaces it (stage music, which only its match
  // needs). The file is read within maxFileBytes and decoded within maxDecodedBytes (the asset
  // library's getMusic).
  static pm::Ref<PmSound> playStreamedMusic(const std::string& path, double volume = 1, bool looped = true,
                                            uint64_t maxFileBytes = UINT64_MAX, size_t maxDecodedBytes = SIZE_MAX);
  // Loads a looped music in the default music group without starting it, kept across screens.
  static pm::Ref<PmSound> loadMusic(const PmSoundSource& source, double volume = 1);
  // Stops the menu music, then pauses every sound of the music group (positions kept).
  static void stopAll();

  // Appends the AudioOptions element to the options document.
  static void SaveAudioOptions(platform::XmlNode& document);
  // Reads the AudioOptions element of a document (its first top-level one) or the element itself.
  static void LoadAudioOptions(const platform::XmlNode& node);

 private:
  static double _masterVolume;
  static bool _masterMute;
  static double _musicVolume;
  static bool _musicMute;
  static double _soundVolume;
  static bool _soundMute;
  static double clampVolume(double volume, double current);
};
