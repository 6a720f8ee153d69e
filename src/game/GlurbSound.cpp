/*
 * Keeps the sound settings as static values and pushes them into the engine's groups. Each setter
 * stores its value and calls setVolumes, which combines volumes and mutes and passes the products
 * to adjustGroupVolume. Loading uses the same setters, so settings read from the file apply at
 * once if PmG::sound exists. Without it the settings are still kept, and the calls that play or
 * load return null.
 */
#include "game/GlurbSound.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>

#include "core/Numbers.h"
#include "game/MenuMusic.h"
#include "pebblemint/PmG.h"
#include "pebblemint/system/frontEnds/SoundFrontEnd.h"
#include "platform/assets/Assets.h"
#include "platform/sound/Sound.h"

double GlurbSound::_masterVolume = 1;
bool GlurbSound::_masterMute = false;
double GlurbSound::_musicVolume = 1;
bool GlurbSound::_musicMute = false;
double GlurbSound::_soundVolume = 1;
bool GlurbSound::_soundMute = false;

namespace {

// The leading decimal number of the text (strtod), not-a-number without one or without text.
double readVolume(const std::optional<std::string>& text) {
  // Not-a-number tells clampVolume to keep the current volume, so a missing attribute changes
  // nothing.
  if (!text) return std::nan("");
  const char* begin = text->c_str();
  char* end = nullptr;
  double v = std::strtod(begin, &end);
  // strtod also reads "inf", "nan" and hexadecimal: only a decimal number counts.
  const char* p = begin;
  while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r') ++p;
  if (*p == '+' || *p == '-') ++p;
  // After blanks and a sign, a digit or point must follow: "-.5" passes, while "inf" and "nan"
  // stop at their letter.
  if (end == begin || !(std::isdigit(static_cast<unsigned char>(*p)) || *p == '.')) return std::nan("");
  // The decimal number in "0x1F" is just its leading 0, whereas strtod has read 31.
  if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) return 0;
  return v;
}

// "%.15g" as the options file writes floats: 1 -> "1", 0.5 -> "0.5", 0.00005 -> "5e-05".
std::string writeVolume(double v) { return pm::formatFloat(v); }

}  // namespace

double GlurbSound::clampVolume(double volume, double current) {
  // Tested first because both comparisons below are false for not-a-number, which would then pass
  // through. Otherwise 1.7 gives 1 and -0.2 gives 0.
  if (std::isnan(volume)) return current;
  return volume < 0 ? 0 : volume > 1 ? 1 : volume;
}

double GlurbSound::set_MasterVolume(double volume) {
  _masterVolume = clampVolume(volume, _masterVolume);
  setVolumes();
  // Returns the volume now in force, which can differ from the argument.
  return _masterVolume;
}
bool GlurbSound::set_MasterMute(bool mute) {
  _masterMute = mute;
  setVolumes();
  return mute;
}
double GlurbSound::set_MusicVolume(double volume) {
  _musicVolume = clampVolume(volume, _musicVolume);
  setVolumes();
  return _musicVolume;
}
bool GlurbSound::set_MusicMute(bool mute) {
  _musicMute = mute;
  setVolumes();
  return mute;
}
double GlurbSound::set_SoundVolume(double volume) {
  _soundVolume = clampVolume(volume, _soundVolume);
  setVolumes();
  return _soundVolume;
}
bool GlurbSound::set_SoundMute(bool mute) {
  _soundMute = mute;
  setVolumes();
  return mute;
}

void GlurbSound::resetSettings() {
  _masterVolume = _musicVolume = _soundVolume = 1;
  _masterMute = _musicMute = _soundMute = false;
}

void GlurbSound::setVolumes() {
  // Settings changed before the sound front end exists reach the groups only when setVolumes runs
  // again later.
  if (!PmG::sound) return;
  double master = _masterMute ? 0 : _masterVolume;
  adjustGroupVolume(PmG::sound->defaultMusicGroup.get(), (_musicMute ? 0 : _musicVolume) * master);
  // With master 0.5 and both other volumes 0.8, music gets 0.4 and effects 0.8 × 0.5 × 0.45 =
  // 0.18. A muted master makes both 0.
  adjustGroupVolume(PmG::sound->defaultSoundGroup.get(), (_soundMute ? 0 : _soundVolume) * master * 0.45);
}

void GlurbSound::adjustGroupVolume(PmSoundGroup* group, double volume) {
  if (!group) return;
  // The loop walks a copy because it erases from group->sounds, which would invalidate iterators
  // over that list.
  std::vector<PmSound*> copy = group->sounds;
  for (PmSound* s : copy) {
    if (s->exists) continue;
    auto it = std::find(group->sounds.begin(), group->sounds.end(), s);
    if (it != group->sounds.end()) group->sounds.erase(it);
  }
  group->set_volume(volume);
}

pm::Ref<PmSound> GlurbSound::play(const std::string& path, double volume) {
  if (!PmG::sound) return nullptr;
  return PmG::sound->play(PmSoundSource(path), volume, false);
}

pm::Ref<PmSound> GlurbSound::playMusic(const std::string& path, double volume, bool looped) {
  if (!PmG::sound) return nullptr;
  PmG::sound->playMusic(PmSoundSource(path), volume, looped);
  return PmG::sound->music;
}

pm::Ref<PmSound> GlurbSound::playStreamedMusic(const std::string& path, double volume, bool looped,
                                               uint64_t maxFileBytes, size_t maxDecodedBytes) {
  if (!PmG::sound) return nullptr;
  // The caller's limit defaults to SIZE_MAX, so it is cut to the largest size PcmBuffer allows.
  const size_t decoded = std::min(maxDecodedBytes, platform::PcmBuffer::MAX_BYTES);
  PmG::sound->playMusic(PmSoundSource(platform::Assets::getMusic(path, maxFileBytes, decoded)), volume, looped);
  return PmG::sound->music;
}

pm::Ref<PmSound> GlurbSound::loadMusic(const PmSoundSource& source, double volume) {
  if (!PmG::sound) return nullptr;
  auto sound = PmG::sound->load(source, volume, true, PmG::sound->defaultMusicGroup);
  // Set only on a sound that was really loaded, since load's result may be null.
  if (sound) sound->persist = true;
  return sound;
}

void GlurbSound::stopAll() {
  // Runs even without a sound front end; only the pause below depends on one.
  MenuMusic::stop();
  if (PmG::sound && PmG::sound->defaultMusicGroup) PmG::sound->defaultMusicGroup->pause();
}

void GlurbSound::SaveAudioOptions(platform::XmlNode& document) {
  auto e = pm::make<platform::XmlNode>(platform::XmlNodeKind::Element, std::string("AudioOptions"));
  // The stored volume is written even while muted, so unmuting after a reload brings it back.
  e->set("MasterVolume", writeVolume(_masterVolume));
  e->set("MasterMute", _masterMute ? "true" : "false");
  e->set("MusicVolume", writeVolume(_musicVolume));
  e->set("MusicMute", _musicMute ? "true" : "false");
  e->set("SoundVolume", writeVolume(_soundVolume));
  e->set("SoundMute", _soundMute ? "true" : "false");
  document.addChild(e);
}

void GlurbSound::LoadAudioOptions(const platform::XmlNode& node) {
  pm::Ref<platform::XmlNode> found;
  const platform::XmlNode* e = nullptr;
  // A document is searched for the element, while a bare element must itself be AudioOptions. For
  // any other node e stays null and the settings remain as they are.
  if (node.kind() == platform::XmlNodeKind::Document) {
    found = node.firstElement("AudioOptions");
    e = found.get();
  } else if (node.isElement() && node.name() == "AudioOptions") {
    e = &node;
  }
  if (!e) return;
  set_MasterVolume(readVolume(e->get("MasterVolume")));
  // Unlike a missing volume, a missing mute attribute does not keep the current setting but clears
  // the flag.
  set_MasterMute(e->get("MasterMute") == std::optional<std::string>("true"));
  set_MusicVolume(readVolume(e->get("MusicVolume")));
  set_MusicMute(e->get("MusicMute") == std::optional<std::string>("true"));
  set_SoundVolume(readVolume(e->get("SoundVolume")));
  set_SoundMute(e->get("SoundMute") == std::optional<std::string>("true"));
}
