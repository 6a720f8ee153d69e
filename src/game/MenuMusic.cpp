#include "game/MenuMusic.h"

#include "game/GlurbSound.h"
#include "pebblemint/PmG.h"
#include "pebblemint/sound/PmSoundGroup.h"
#include "pebblemint/system/frontEnds/SoundFrontEnd.h"
#include "pebblemint/tweens/PmTween.h"
#include "platform/assets/Assets.h"
#include "platform/sound/PcmBuffer.h"
#include "platform/sound/Sound.h"

const char* const MenuMusic::FILES[3] = {"assets/Sound/menu_music/VPX_Main_Menu_Layer1.ogg",
                                         "assets/Sound/menu_music/VPX_Main_Menu_Layer2.ogg",
                                         "assets/Sound/menu_music/VPX_Main_Menu_Layer3.ogg"};

std::vector<pm::Ref<PmSound>> MenuMusic::tracks;
std::vector<bool> MenuMusic::tracksActive;
bool MenuMusic::active = false;

namespace {

// A layer kept encoded and decoded as it plays: the same samples as a whole decode, but loading it
// costs reading the file, not decoding every layer before the first screen is shown. Null when the
// file is missing or cannot be read as audio: the layer then loads by its id like any sound, with
// the asset library's error line for a file it cannot decode.
pm::Ref<platform::Sound> streamedLayer(const std::string& id) {
  if (platform::Assets::cache.failed.count(id) || !platform::Assets::exists(id, platform::AssetType::SOUND))
    return nullptr;
  auto bytes = platform::Assets::getBytes(id);
  if (!bytes) return nullptr;
  // (A file that cannot be streamed, such as one at another sample rate, comes back decoded whole.)
  auto pcm = platform::PcmBuffer::stream(std::move(*bytes));
  return pcm ? pm::make<platform::Sound>(pcm) : nullptr;
}

}  // namespace

void MenuMusic::initialize() {
  clear();
  tracksActive.clear();
  for (const char* file : FILES) {
    pm::Ref<platform::Sound> streamed = streamedLayer(file);
    auto sound = GlurbSound::loadMusic(streamed ? PmSoundSource(streamed) : PmSoundSource(std::string(file)), 0);
    if (!sound) continue;  // sound is off
    tracks.push_back(sound);
    tracksActive.push_back(false);
  }
  active = false;
}

void MenuMusic::clear() {
  for (auto& t : tracks)
    if (t->fadeTween) {
      t->fadeTween->cancel();
      t->fadeTween = nullptr;
    }
  tracks.clear();
  tracksActive.clear();
  active = false;
}

void MenuMusic::start(int level) {
  // Before the tracks are loaded (a screen shown outside the game's start-up) there is no music.
  if (tracks.empty()) return;
  if (active) {
    setLevel(level);
    return;
  }
  if (PmG::sound && PmG::sound->defaultMusicGroup) PmG::sound->defaultMusicGroup->pause();
  for (size_t i = 0; i < tracks.size(); ++i) {
    bool on = static_cast<int>(i) < level;
    tracksActive[i] = on;
    tracks[i]->set_volume(on ? 1 : 0);
    tracks[i]->play(true, 0);
  }
  active = true;
}

void MenuMusic::setLevel(int level) {
  for (size_t i = 0; i < tracks.size(); ++i) fadeTrack(static_cast<int>(i), static_cast<int>(i) >= level);
}

void MenuMusic::fadeTrack(int index, bool fadeOut) {
  if (index < 0 || static_cast<size_t>(index) >= tracks.size()) return;
  size_t i = static_cast<size_t>(index);
  PmSound* track = tracks[i].get();
  if (fadeOut) {
    if (!tracksActive[i]) return;
    tracksActive[i] = false;
  } else {
    if (tracksActive[i]) return;
    tracksActive[i] = true;
    if (!track->get_playing()) track->play(false);
  }
  if (track->fadeTween) track->fadeTween->cancel();
  // The tween holds the track raw: the track holds the tween, and `clear` cancels it first.
  double from = fadeOut ? track->get_volume() : 0;
  track->fadeTween = PmTween::num(from, fadeOut ? 0 : 1, fadeTime, {}, [track](double v) { track->volumeTween(v); });
}

void MenuMusic::fadeAll(bool fadeOut) { setLevel(fadeOut ? 0 : static_cast<int>(tracks.size())); }

void MenuMusic::stop() {
  if (!active) return;
  for (auto& t : tracks) t->cleanup(t->autoDestroy, true);
  active = false;
}
