#include "pebblemint/system/frontEnds/SoundFrontEnd.h"

#include <algorithm>

#include "core/Property.h"
#include "pebblemint/PmG.h"
#include "pebblemint/util/PmSave.h"

PM_CLASS_DEF(SoundFrontEnd, pm::Object, "pebblemint.system.frontEnds.SoundFrontEnd", PM_FIELD(muted),
             PM_PROP(volume, get_volume, set_volume))

void SoundFrontEnd::construct() {
  _volume = 1;
  loadSavedPrefs();
}

void SoundFrontEnd::loadSavedPrefs() {
  // A save that could not be bound has no record: the defaults stay.
  if (!PmG::save || !PmG::save->data) return;
  const pm::DynamicObject& data = *PmG::save->data;
  pm::Dynamic v = data.get("volume");
  if (!v.isNull() && v.isNumber()) set_volume(v.asFloat());
  pm::Dynamic m = data.get("mute");
  if (!m.isNull()) muted = m.asBool();
}

double SoundFrontEnd::set_volume(double value) {
  double v = std::clamp(value, 0.0, 1.0);
  if (volumeHandler) volumeHandler(muted ? 0 : v);
  return _volume = v;
}

void SoundFrontEnd::changeVolume(double amount) {
  muted = false;
  set_volume(_volume + amount);
}

void SoundFrontEnd::toggleMuted() {
  muted = !muted;
  if (volumeHandler) volumeHandler(muted ? 0 : _volume);
}
