#pragma once
// SoundFrontEnd (PmG::sound): the engine's sounds under a master volume and mute.
//
// Skeleton of the front end: the master volume and mute with the saved preferences, the hot-key
// lists, and the passes the game loop calls (update, destroy at state switches and resets, focus
// hooks). The sound list, music, groups and hot-key handling come with the sounds.
#include <cstdint>
#include <optional>
#include <vector>

#include "core/Callback.h"
#include "core/Object.h"

class SoundFrontEnd : public pm::Object {
  PM_CLASS(SoundFrontEnd)
 public:
  using KeyList = std::optional<std::vector<int32_t>>;

  bool muted = false;
  // Told the audible master volume (0 while muted) when the volume or the mute changes.
  pm::Callback<void(double)> volumeHandler;
  KeyList volumeUpKeys = std::vector<int32_t>{187, 107};
  KeyList volumeDownKeys = std::vector<int32_t>{189, 109};
  KeyList muteKeys = std::vector<int32_t>{48, 96};
  double _volume = 1;

  void construct();
  // Reads "volume" and "mute" of the engine save when it holds them; an unbound save keeps the
  // defaults.
  void loadSavedPrefs();

  double get_volume() const { return _volume; }
  // Clamps to 0..1; the handler hears it (0 while muted) before it is stored.
  double set_volume(double value);
  void changeVolume(double amount);
  void toggleMuted();

  void update(double elapsed) {}
  // Destroys the sounds (persistent ones only with forceDestroy).
  void destroy(bool forceDestroy = false) {}
  void onFocus() {}
  void onFocusLost() {}
};
