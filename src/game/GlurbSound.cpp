#include "game/GlurbSound.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/Numbers.h"
#include "pebblemint/PmG.h"
#include "pebblemint/sound/PmSound.h"
#include "pebblemint/sound/PmSoundGroup.h"
#include "pebblemint/system/frontEnds/SoundFrontEnd.h"
#include "platform/xml/Xml.h"
#include "platform/xml/XmlNode.h"

namespace {

double clampVolume(double value) {
  if (std::isnan(value)) return 1;
  return std::clamp(value, 0.0, 1.0);
}

}  // namespace

double GlurbSound::set_MasterVolume(double value) {
  MasterVolume = clampVolume(value);
  setVolumes();
  return MasterVolume;
}

double GlurbSound::set_MusicVolume(double value) {
  MusicVolume = clampVolume(value);
  setVolumes();
  return MusicVolume;
}

double GlurbSound::set_SoundVolume(double value) {
  SoundVolume = clampVolume(value);
  setVolumes();
  return SoundVolume;
}

bool GlurbSound::set_MasterMute(bool value) {
  MasterMute = value;
  setVolumes();
  return value;
}

bool GlurbSound::set_MusicMute(bool value) {
  MusicMute = value;
  setVolumes();
  return value;
}

bool GlurbSound::set_SoundMute(bool value) {
  SoundMute = value;
  setVolumes();
  return value;
}

void GlurbSound::setVolumes() {
  if (!PmG::sound) return;
  const double master = MasterMute ? 0 : MasterVolume;
  if (PmG::sound->defaultMusicGroup)
    adjustGroupVolume(*PmG::sound->defaultMusicGroup, (MusicMute ? 0 : MusicVolume) * master);
  if (PmG::sound->defaultSoundGroup)
    adjustGroupVolume(*PmG::sound->defaultSoundGroup, (SoundMute ? 0 : SoundVolume) * master * 0.45);
}

void GlurbSound::adjustGroupVolume(PmSoundGroup& group, double volume) {
  const std::vector<PmSound*> copy = group.sounds;
  for (PmSound* s : copy) {
    if (s->exists) continue;
    auto it = std::find(group.sounds.begin(), group.sounds.end(), s);
    if (it != group.sounds.end()) group.sounds.erase(it);
  }
  group.set_volume(volume);
}

pm::Ref<PmSound> GlurbSound::play(const std::string& path, double volume) {
  if (!PmG::sound) return nullptr;
  return PmG::sound->play(PmSoundSource(path), volume, false);
}

void GlurbSound::SaveAudioOptions(platform::XmlNode& document) {
  auto e = platform::Xml::createElement("AudioOptions");
  auto flag = [](bool b) { return std::string(b ? "true" : "false"); };
  e->set("MasterVolume", pm::formatFloat(MasterVolume));
  e->set("MasterMute", flag(MasterMute));
  e->set("MusicVolume", pm::formatFloat(MusicVolume));
  e->set("MusicMute", flag(MusicMute));
  e->set("SoundVolume", pm::formatFloat(SoundVolume));
  e->set("SoundMute", flag(SoundMute));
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
  MasterMute = flag("MasterMute");
  setVolumes();
  set_MusicVolume(volume("MusicVolume"));
  MusicMute = flag("MusicMute");
  setVolumes();
  set_SoundVolume(volume("SoundVolume"));
  SoundMute = flag("SoundMute");
  setVolumes();
}

void GlurbSound::resetDefaults() {
  MasterVolume = MusicVolume = SoundVolume = 1;
  MasterMute = MusicMute = SoundMute = false;
  setVolumes();
}
