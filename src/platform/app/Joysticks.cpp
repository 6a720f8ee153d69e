/*
 * Keeps one table of joystick devices by id and turns both SDL events and script calls into
 * joystick events on the stage. An entry with an SDL handle is a real device, one without is
 * scripted; both draw on the same ids. Each path updates the table first and dispatches
 * afterwards, so a listener meets the new state. SDL events find their device through the instance
 * id, script calls through the device id itself.
 */
#include "platform/app/Joysticks.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/display/Stage.h"
#include "platform/events/Event.h"

namespace platform {

namespace {

// Only axis moves pass axes; the other events leave the event's axis list as it was constructed.
void dispatch(Stage& stage, const char* type, int32_t device, int32_t id = 0, double x = 0, double y = 0,
              const std::vector<double>* axes = nullptr) {
  JoystickEvent e(type);
  e.device = device;
  e.id = id;
  e.x = x;
  e.y = y;
  if (axes) e.axis = *axes;
  stage.dispatchEvent(e);
}

// SDL axes run from -32768 to 32767. Dividing by 32767 takes the lowest value slightly past -1,
// and the clamp brings it back.
double axisValue(Sint16 v) { return std::clamp(v / 32767.0, -1.0, 1.0); }

// Only the name is lowered, so part must be given in lower case. A null name matches nothing.
bool contains(const char* name, const char* part) {
  if (!name) return false;
  std::string n(name);
  std::string p(part);
  std::transform(n.begin(), n.end(), n.begin(), [](unsigned char c) { return std::tolower(c); });
  return n.find(p) != std::string::npos;
}

}  // namespace

Joysticks::~Joysticks() { closeSdl(); }

bool Joysticks::openSdl() {
  // SDL counts subsystem starts, so a repeated call must not start it again: closeSdl stops it
  // once.
  if (sdlOpen_) return true;
  if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0) return false;
  SDL_JoystickEventState(SDL_ENABLE);
  sdlOpen_ = true;
  return true;
}

void Joysticks::closeSdl() {
  if (!sdlOpen_) return;
  // The handles have to be closed while the subsystem still runs. Scripted devices stay in the
  // table, and no removal events are sent.
  for (auto& [id, d] : devices_)
    if (d.sdl) SDL_JoystickClose(d.sdl);
  std::erase_if(devices_, [](const auto& entry) { return entry.second.sdl != nullptr; });
  SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
  sdlOpen_ = false;
}

// Takes SDL's device index, not an instance id. The name is tested before the controller type, and
// "mayflash" before "wii", so that a name holding both gives the adapter's code.
int Joysticks::modelCodeOf(int sdlIndex) {
  const char* name = SDL_JoystickNameForIndex(sdlIndex);
  if (contains(name, "mayflash")) return MODEL_MAYFLASH_WII;
  if (contains(name, "wii")) return MODEL_WII;
  if (contains(name, "ouya")) return MODEL_OUYA;
  switch (SDL_GameControllerTypeForIndex(sdlIndex)) {
    case SDL_CONTROLLER_TYPE_XBOX360:
    case SDL_CONTROLLER_TYPE_XBOXONE: return MODEL_XINPUT;
    case SDL_CONTROLLER_TYPE_PS4:
    case SDL_CONTROLLER_TYPE_PS5: return MODEL_PS4;
    default: return MODEL_UNKNOWN;
  }
}

// Gaps are filled first: with 0 and 2 taken the result is 1. Scripted devices count as taken too.
int32_t Joysticks::freeId() const {
  int32_t id = 0;
  while (devices_.count(id)) ++id;
  return id;
}

Joysticks::Device* Joysticks::find(int32_t device) {
  auto it = devices_.find(device);
  return it == devices_.end() ? nullptr : &it->second;
}

int32_t Joysticks::deviceOf(SDL_JoystickID instance) const {
  for (const auto& [id, d] : devices_)
    if (d.sdl && d.instance == instance) return id;
  return -1;
}

void Joysticks::sendAxes(Stage& stage, int32_t device, const Device& d) {
  dispatch(stage, JoystickEvent::AXIS_MOVE, device, 0, 0, 0, &d.axes);
}

bool Joysticks::handleSdlEvent(Stage& stage, const SDL_Event& ev) {
  switch (ev.type) {
    case SDL_JOYDEVICEADDED: {
      // In an added event, which is a device index; in the other joystick events it is an instance
      // id. A device that fails to open gets no entry, so its later events are dropped.
      SDL_Joystick* js = SDL_JoystickOpen(ev.jdevice.which);
      if (!js) return true;
      int32_t id = freeId();
      Device& d = devices_[id];
      d.sdl = js;
      d.instance = SDL_JoystickInstanceID(js);
      d.axes.assign(static_cast<size_t>(std::max(0, SDL_JoystickNumAxes(js))), 0.0);
      dispatch(stage, JoystickEvent::DEVICE_ADDED, id, 0, modelCodeOf(ev.jdevice.which));
      return true;
    }
    case SDL_JOYDEVICEREMOVED: {
      int32_t id = deviceOf(ev.jdevice.which);
      // The event still counts as handled when the device is unknown; false is kept for events of
      // other kinds.
      if (id < 0) return true;
      SDL_JoystickClose(devices_[id].sdl);
      devices_.erase(id);
      dispatch(stage, JoystickEvent::DEVICE_REMOVED, id);
      return true;
    }
    case SDL_JOYAXISMOTION: {
      int32_t id = deviceOf(ev.jaxis.which);
      Device* d = find(id);
      if (!d) return true;
      // A device may report an axis beyond the count it gave when opened. The list grows to fit,
      // with the new axes at 0.
      if (ev.jaxis.axis >= d->axes.size()) d->axes.resize(ev.jaxis.axis + 1u, 0.0);
      d->axes[ev.jaxis.axis] = axisValue(ev.jaxis.value);
      sendAxes(stage, id, *d);
      return true;
    }
    case SDL_JOYBUTTONDOWN:
    case SDL_JOYBUTTONUP: {
      int32_t id = deviceOf(ev.jbutton.which);
      if (id >= 0)
        dispatch(stage, ev.type == SDL_JOYBUTTONDOWN ? JoystickEvent::BUTTON_DOWN : JoystickEvent::BUTTON_UP, id,
                 ev.jbutton.button);
      return true;
    }
    case SDL_JOYHATMOTION: {
      int32_t id = deviceOf(ev.jhat.which);
      if (id < 0) return true;
      Uint8 v = ev.jhat.value;
      // The hat value is a set of direction bits, so up and left together give x -1 and y -1.
      int x = (v & SDL_HAT_LEFT) ? -1 : (v & SDL_HAT_RIGHT) ? 1 : 0;
      int y = (v & SDL_HAT_UP) ? -1 : (v & SDL_HAT_DOWN) ? 1 : 0;
      dispatch(stage, JoystickEvent::HAT_MOVE, id, 0, x, y);
      return true;
    }
    case SDL_JOYBALLMOTION: {
      int32_t id = deviceOf(ev.jball.which);
      if (id >= 0) dispatch(stage, JoystickEvent::BALL_MOVE, id, 0, ev.jball.xrel, ev.jball.yrel);
      return true;
    }
    default: return false;
  }
}

// The calls for buttons, hats and balls use this only for its effect of connecting the device;
// axis also needs the entry.
Joysticks::Device& Joysticks::scripted(Stage& stage, int32_t device) {
  if (Device* d = find(device)) return *d;
  add(stage, device, MODEL_XINPUT);
  return devices_[device];
}

void Joysticks::add(Stage& stage, int32_t device, int modelCode) {
  // An id already in use is left alone, whether its holder is scripted or real, and no second
  // added event goes out.
  if (find(device)) return;
  devices_[device].axes.assign(6, 0.0);
  dispatch(stage, JoystickEvent::DEVICE_ADDED, device, 0, modelCode);
}

void Joysticks::remove(Stage& stage, int32_t device) {
  Device* d = find(device);
  // A script cannot disconnect a real device, as that would drop its open handle without closing
  // it.
  if (!d || d->sdl) return;
  devices_.erase(device);
  dispatch(stage, JoystickEvent::DEVICE_REMOVED, device);
}

void Joysticks::button(Stage& stage, int32_t device, int32_t id, bool down) {
  scripted(stage, device);
  dispatch(stage, down ? JoystickEvent::BUTTON_DOWN : JoystickEvent::BUTTON_UP, device, id);
}

void Joysticks::axis(Stage& stage, int32_t device, int32_t index, double value) {
  Device& d = scripted(stage, device);
  // The device has been connected by now, even if the index is refused.
  if (index < 0) return;
  if (static_cast<size_t>(index) >= d.axes.size()) d.axes.resize(static_cast<size_t>(index) + 1, 0.0);
  d.axes[static_cast<size_t>(index)] = std::clamp(value, -1.0, 1.0);
  sendAxes(stage, device, d);
}

void Joysticks::hat(Stage& stage, int32_t device, int x, int y) {
  scripted(stage, device);
  dispatch(stage, JoystickEvent::HAT_MOVE, device, 0, x, y);
}

void Joysticks::ball(Stage& stage, int32_t device, double dx, double dy) {
  scripted(stage, device);
  dispatch(stage, JoystickEvent::BALL_MOVE, device, 0, dx, dy);
}

}  // namespace platform
