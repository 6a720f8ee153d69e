#include "game/GlurbSound.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/Numbers.h"
#include "pebblemint/PmG.h"
#include "pebblemint/system/frontEnds/SoundFrontEnd.h"
#include "platform/xml/Xml.h"

double GlurbSound::clampVolume(double volume, double current) {
  if (std::isnan(volume)) return current;
  return std::clamp(volume, 0.0, 1.0);
}

double GlurbSound::set_MasterVolume(double volume) {
  _masterVolume = clampVolume(volume, _masterVolume);
  setVolumes();
  return _masterVolume;
}

double GlurbSound::set_MusicVolume(double volume) {
  _musicVolume = clampVolume(volume, _musicVolume);
  setVolumes();
  return _musicVolume;
}

double GlurbSound::set_SoundVolume(double volume) {
  _soundVolume = clampVolume(volume, _soundVolume);
  setVolumes();
  return _soundVolume;
}

bool GlurbSound::set_MasterMute(bool mute) {
  _masterMute = mute;
  setVolumes();
  return mute;
}

bool GlurbSound::set_MusicMute(bool mute) {
  _musicMute = mute;
  setVolumes();
  return mute;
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
  if (!PmG::sound) return;
  const double master = _masterMute ? 0 : _masterVolume;
  adjustGroupVolume(PmG::sound->defaultMusicGroup.get(), (_musicMute ? 0 : _musicVolume) * master);
  adjustGroupVolume(PmG::sound->defaultSoundGroup.get(), (_soundMute ? 0 : _soundVolume) * master * 0.45);
}

void GlurbSound::adjustGroupVolume(PmSoundGroup* group, double volume) {
  if (!group) return;
  const std::vector<PmSound*> copy = group->sounds;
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

void GlurbSound::SaveAudioOptions(platform::XmlNode& document) {
  auto e = platform::Xml::createElement("AudioOptions");
  auto flag = [](bool b) { return std::string(b ? "true" : "false"); };
  e->set("MasterVolume", pm::formatFloat(_masterVolume));
  e->set("MasterMute", flag(_masterMute));
  e->set("MusicVolume", pm::formatFloat(_musicVolume));
  e->set("MusicMute", flag(_musicMute));
  e->set("SoundVolume", pm::formatFloat(_soundVolume));
  e->set("SoundMute", flag(_soundMute));
  document.addChild(e);
}

void GlurbSound::LoadAudioOptions(const platform::XmlNode& node) {
  const platform::XmlNode* element = nullptr;
  pm::Ref<platform::XmlNode> found;
  if (node.kind() == platform::XmlNodeKind::Document) {
    found = node.firstElement("AudioOptions");
    element = found.get();
  } else if (node.isElement() && node.name() == "AudioOptions") {
    element = &node;
  }
  if (!element) return;
  auto volume = [&](const char* name) { return pm::parseFloat(element->get(name).value_or("")); };
  auto flag = [&](const char* name) { return element->get(name) == std::optional<std::string>("true"); };
  set_MasterVolume(volume("MasterVolume"));
  set_MasterMute(flag("MasterMute"));
  set_MusicVolume(volume("MusicVolume"));
  set_MusicMute(flag("MusicMute"));
  set_SoundVolume(volume("SoundVolume"));
  set_SoundMute(flag("SoundMute"));
}
