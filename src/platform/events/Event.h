#pragma once
// Events delivered by the layer, and their type names.
//
// Listeners receive `Event&`; a listener of a keyboard, mouse, touch or joystick type casts it to
// the matching subclass (static_cast<KeyboardEvent&>(e)).
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

class EventDispatcher;

class Event {
 public:
  static constexpr const char* ENTER_FRAME = "enterFrame";
  static constexpr const char* RESIZE = "resize";
  static constexpr const char* ADDED = "added";
  static constexpr const char* REMOVED = "removed";
  static constexpr const char* ADDED_TO_STAGE = "addedToStage";
  static constexpr const char* REMOVED_FROM_STAGE = "removedFromStage";
  static constexpr const char* MOUSE_LEAVE = "mouseLeave";
  static constexpr const char* ACTIVATE = "activate";
  static constexpr const char* DEACTIVATE = "deactivate";
  static constexpr const char* SOUND_COMPLETE = "soundComplete";
  static constexpr const char* ID3 = "id3";
  static constexpr const char* COMPLETE = "complete";
  static constexpr const char* CHANGE = "change";
  static constexpr const char* CLOSE = "close";

  explicit Event(std::string type, bool bubbles = false, bool cancelable = false)
      : type(std::move(type)), bubbles(bubbles), cancelable(cancelable) {}
  virtual ~Event() = default;

  // Stops delivery to later listeners of this dispatch.
  void stopImmediatePropagation() { immediateStopped_ = stopped_ = true; }
  void stopPropagation() { stopped_ = true; }
  bool immediatePropagationStopped() const { return immediateStopped_; }
  // True once stopPropagation (or stopImmediatePropagation) was called: a bubbling event goes no
  // further up the display list.
  bool propagationStopped() const { return stopped_; }

  std::string type;
  bool bubbles = false;
  bool cancelable = false;
  // The object the event was dispatched on (set by dispatchEvent).
  EventDispatcher* target = nullptr;
  EventDispatcher* currentTarget = nullptr;

 private:
  bool stopped_ = false;
  bool immediateStopped_ = false;
};

class FocusEvent : public Event {
 public:
  static constexpr const char* FOCUS_IN = "focusIn";
  static constexpr const char* FOCUS_OUT = "focusOut";
  using Event::Event;
};

class KeyboardEvent : public Event {
 public:
  static constexpr const char* KEY_DOWN = "keyDown";
  static constexpr const char* KEY_UP = "keyUp";
  KeyboardEvent(std::string type, int keyCode, int charCode) : Event(std::move(type)), keyCode(keyCode), charCode(charCode) {}
  // The engine's code of the physical key.
  int keyCode = 0;
  // The unshifted character the key types; 0 for keys that type none.
  int charCode = 0;
  bool shiftKey = false, ctrlKey = false, altKey = false;
};

class MouseEvent : public Event {
 public:
  static constexpr const char* MOUSE_DOWN = "mouseDown";
  static constexpr const char* MOUSE_UP = "mouseUp";
  static constexpr const char* MIDDLE_MOUSE_DOWN = "middleMouseDown";
  static constexpr const char* MIDDLE_MOUSE_UP = "middleMouseUp";
  static constexpr const char* RIGHT_MOUSE_DOWN = "rightMouseDown";
  static constexpr const char* RIGHT_MOUSE_UP = "rightMouseUp";
  static constexpr const char* MOUSE_WHEEL = "mouseWheel";
  static constexpr const char* MOUSE_MOVE = "mouseMove";
  static constexpr const char* MOUSE_OVER = "mouseOver";
  static constexpr const char* MOUSE_OUT = "mouseOut";
  static constexpr const char* CLICK = "click";
  MouseEvent(std::string type, bool bubbles = true, bool cancelable = false, double localX = 0, double localY = 0)
      : Event(std::move(type), bubbles, cancelable), localX(localX), localY(localY) {}
  int delta = 0;
  double localX = 0, localY = 0, stageX = 0, stageY = 0;
};

class TouchEvent : public Event {
 public:
  static constexpr const char* TOUCH_BEGIN = "touchBegin";
  static constexpr const char* TOUCH_MOVE = "touchMove";
  static constexpr const char* TOUCH_END = "touchEnd";
  using Event::Event;
  int touchPointID = 0;
  double stageX = 0, stageY = 0;
};

// Joystick events, dispatched on the stage between steps (see Joysticks): from SDL's joystick
// devices in a window and from scripted joystick commands. The engine's gamepad manager listens;
// the game reads its own pads through the input-device reader.
class JoystickEvent : public Event {
 public:
  static constexpr const char* AXIS_MOVE = "axisMove";
  static constexpr const char* BALL_MOVE = "ballMove";
  static constexpr const char* BUTTON_DOWN = "buttonDown";
  static constexpr const char* BUTTON_UP = "buttonUp";
  static constexpr const char* HAT_MOVE = "hatMove";
  static constexpr const char* DEVICE_REMOVED = "deviceRemoved";
  static constexpr const char* DEVICE_ADDED = "deviceAdded";
  using Event::Event;
  int32_t device = 0;
  int32_t id = 0;
  double x = 0, y = 0, z = 0;
  std::vector<double> axis;
};

}  // namespace platform
