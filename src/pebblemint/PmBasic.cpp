/*
 * Keeps the life flags and resolves which cameras an object is drawn by: its own list when it has
 * one, otherwise the shared default list. Flag changes go through virtual setters, so a subclass
 * can react to them.
 */
#include "pebblemint/PmBasic.h"

#include "core/Property.h"
#include "pebblemint/PmCamera.h"
#include "pebblemint/util/LabelValuePair.h"
#include "pebblemint/util/PmStringUtil.h"

// ID and pebblemintType have no accessors here and are listed as plain fields.
PM_CLASS_DEF(PmBasic, pm::Object, "pebblemint.PmBasic", PM_FIELD(ID), PM_PROP(active, get_active, set_active),
             PM_PROP(visible, get_visible, set_visible), PM_PROP(alive, get_alive, set_alive),
             PM_PROP(exists, get_exists, set_exists), PM_FIELD(pebblemintType))

void PmBasic::destroy() {
  // The virtual call lets an override of set_exists react to the destruction as well.
  set_exists(false);
  _cameras = nullptr;
}

void PmBasic::kill() {
  set_alive(false);
  set_exists(false);
}

void PmBasic::revive() {
  set_alive(true);
  set_exists(true);
}

bool PmBasic::set_visible(bool value) { return visible = value; }
bool PmBasic::set_active(bool value) { return active = value; }
bool PmBasic::set_exists(bool value) { return exists = value; }
bool PmBasic::set_alive(bool value) { return alive = value; }

PmCameraList PmBasic::set_cameras(PmCameraList value) {
  // The list is shared, not copied: later changes to it by the caller show here too.
  _cameras = value;
  return value;
}

pm::Ref<PmCamera> PmBasic::get_camera() {
  if (_cameras && !_cameras->empty()) return (*_cameras)[0];
  const PmCameraList& d = PmCamera::defaultCameras;
  return d && !d->empty() ? (*d)[0] : nullptr;
}

pm::Ref<PmCamera> PmBasic::set_camera(const pm::Ref<PmCamera>& value) {
  // A fresh list keeps the write below out of defaultCameras, which other objects use.
  if (!_cameras) _cameras = std::make_shared<std::vector<pm::Ref<PmCamera>>>();
  if (_cameras->empty()) _cameras->push_back(value);
  else (*_cameras)[0] = value;
  return value;
}

PmCameraList PmBasic::get_cameras() { return _cameras ? _cameras : PmCamera::defaultCameras; }

std::string PmBasic::toString() {
  return PmStringUtil::getDebugString({LabelValuePair::weak("active", active), LabelValuePair::weak("visible", visible),
                                       LabelValuePair::weak("alive", alive), LabelValuePair::weak("exists", exists)});
}
