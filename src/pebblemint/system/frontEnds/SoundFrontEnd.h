#pragma once
// SoundFrontEnd (PmG::sound): the engine's sounds under a master volume and mute.
//
// It holds the master volume and mute (read once from the engine save "pebblemint", never
// written), the volume and mute hot keys, the one music slot, the pool of sounds that `play`,
// `load` and `stream` hand out (a pooled sound is handed out again once it no longer exists; the
// pool only grows) and the default sound and music groups. Each engine step it updates the music
// and the playing pooled sounds and handles the hot keys. A state switch destroys the sounds that
// do not persist (the music persists); a game reset destroys all of them and empties the music
// slot. A master volume or mute change reaches a playing sound at its next update.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/Callback.h"
#include "core/Object.h"
#include "pebblemint/group/PmTypedGroup.h"
#include "pebblemint/sound/PmSound.h"
#include "pebblemint/sound/PmSoundGroup.h"
#include "platform/sound/Sound.h"

class SoundFrontEnd : public pm::Object {
  PM_CLASS(SoundFrontEnd)
 public:
  using KeyList = std::optional<std::vector<int32_t>>;

  // The music slot, filled by playMusic; not a member of `list`.
  pm::Ref<PmSound> music;
  bool muted = false;
  // Told the audible master volume (0 while muted) when the volume or the mute changes.
  pm::Callback<void(double)> volumeHandler;
  // Hot keys (acting when released); a null list never matches.
  KeyList volumeUpKeys = std::vector<int32_t>{187, 107};
  KeyList volumeDownKeys = std::vector<int32_t>{189, 109};
  KeyList muteKeys = std::vector<int32_t>{48, 96};
  // No effect: there is no sound tray.
  bool soundTrayEnabled = true;
  pm::Ref<PmSoundGroup> defaultMusicGroup;
  pm::Ref<PmSoundGroup> defaultSoundGroup;
  // The pool of sounds made by play, load and stream.
  pm::Ref<PmTypedGroup> list;
  double _volume = 1;

  void construct();
  // Reads "volume" and "mute" of the engine save when it holds them; an unbound save keeps the
  // defaults.
  void loadSavedPrefs();

  // Replaces the music by the source (looped by default, persistent, in the group or the default
  // music group) and starts it from the beginning, in the same sound object.
  void playMusic(const PmSoundSource& source, double volume = 1, bool looped = true,
                 const pm::Ref<PmSoundGroup>& group = nullptr);
  // A pooled sound loaded from the source (or streamed from the url); null when both are missing.
  pm::Ref<PmSound> load(const PmSoundSource& source = nullptr, double volume = 1, bool looped = false,
                        const pm::Ref<PmSoundGroup>& group = nullptr, bool autoDestroy = false,
                        bool autoPlay = false, const std::optional<std::string>& url = std::nullopt,
                        const pm::Callback<void()>& onComplete = nullptr);
  // A pooled sound, loaded and started; by default it resets itself when it ends.
  pm::Ref<PmSound> play(const PmSoundSource& source, double volume = 1, bool looped = false,
                        const pm::Ref<PmSoundGroup>& group = nullptr, bool autoDestroy = true,
                        const pm::Callback<void()>& onComplete = nullptr);
  // A pooled sound streamed from an http or https address (PmSound::loadStream) and started: it
  // plays as soon as the first audio has arrived and by default resets itself when it ends (or
  // when its stream fails). Null for a null url. Not used by the program.
  pm::Ref<PmSound> stream(const std::optional<std::string>& url, double volume = 1, bool looped = false,
                          const pm::Ref<PmSoundGroup>& group = nullptr, bool autoDestroy = true,
                          const pm::Callback<void()>& onComplete = nullptr);
  // The library's sound of an asset id (SOUND, else MUSIC), loaded into its cache; null otherwise.
  pm::Ref<platform::Sound> cache(const std::string& id);
  // Loads every SOUND asset into the library's cache.
  void cacheAll();
  void pause();
  void resume();
  // Destroys the sounds that do not persist (all of them with forceDestroy); destroyed sounds stay
  // in the pool.
  void destroy(bool forceDestroy = false);
  void toggleMuted();
  void changeVolume(double amount);
  void showSoundTray() {}
  // Once per engine step: the music, the pool, then at most one hot-key action.
  void update(double elapsed);
  void onFocusLost();
  void onFocus();

  double get_volume() const { return _volume; }
  // Clamps to 0..1; the handler hears it (0 while muted) before it is stored.
  double set_volume(double value);

 private:
  template <class F>
  void forEachPooled(F f);
};
