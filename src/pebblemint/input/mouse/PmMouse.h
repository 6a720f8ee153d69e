#pragma once
// PmMouse: the engine's mouse (PmG::mouse): the pointer position, three buttons, the wheel of the
// current step and the cursor (a drawn image in the cursor container, or the system's cursor).
//
// update (once per step): the global position from the game sprite's pointer position and the
// scale mode's scale, the screen and world positions, the cursor container follows the pointer
// while visible, the left, middle and right buttons age, and the wheel goes back to 0 unless a
// wheel event arrived since the last update (the latest event's delta wins).
//
// Stage events: button downs and ups press and release the buttons while `enabled`; the pointer
// leaving the window releases the right and middle buttons (not the left).
#include <cstdint>
#include <optional>

#include "core/Dynamic.h"
#include "pebblemint/input/IPmInputManager.h"
#include "pebblemint/input/PmPointer.h"
#include "pebblemint/input/mouse/PmMouseButton.h"
#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"

#include "pebblemint/system/replay/MouseRecord.h"

class PmMouse : public PmPointer, public IPmInputManager {
  PM_CLASS(PmMouse)
 public:
  // When false, button and wheel events are ignored (positions and ageing still run).
  bool enabled = true;
  // Wheel delta seen in the current step.
  int32_t wheel = 0;
  pm::Ref<platform::Sprite> cursorContainer;
  bool visible = true;
  bool useSystemCursor = false;
  pm::Ref<PmMouseButton> _leftButton;
  pm::Ref<PmMouseButton> _middleButton;
  pm::Ref<PmMouseButton> _rightButton;
  pm::Ref<platform::Bitmap> _cursor;
  pm::Ref<platform::BitmapData> _cursorBitmapData;
  bool _wheelUsed = false;
  bool _visibleWhenFocusLost = true;
  int32_t _lastX = 0;
  int32_t _lastY = 0;
  int32_t _lastWheel = 0;
  int32_t _lastLeftButtonState = 0;
  // The application's stage the listeners are registered on (none while there is no stage). Not
  // held: the stage holds the listeners, and so the mouse, while it lives.
  platform::Stage* _stage = nullptr;

  void construct(const pm::Ref<platform::Sprite>& cursorContainer = nullptr);

  // Replaces the cursor image: null (the built-in arrow), a bitmap data, or a string asset id (an
  // id the assets do not know gives an empty cursor and a trace line); anything else gives the
  // built-in arrow. Placed at the offsets and scaled by `scale`.
  void load(const pm::Dynamic& graphic = nullptr, double scale = 1.0, int32_t xOffset = 0, int32_t yOffset = 0);
  // The same with a class whose instance is a display bitmap (another class keeps the built-in
  // arrow).
  void load(const pm::ClassInfo* graphicClass, double scale = 1.0, int32_t xOffset = 0, int32_t yOffset = 0);
  void unload();
  bool get_visible() { return visible; }
  bool set_visible(bool value);
  bool get_useSystemCursor() { return useSystemCursor; }
  bool set_useSystemCursor(bool value);

  void reset() override;
  void update() override;
  void onFocus() override;
  void onFocusLost() override;
  void destroy() override;

  // None when nothing changed since the last record.
  std::optional<MouseRecord> record();
  void playback(const MouseRecord& record);

  bool get_pressed() { return _leftButton && _leftButton->get_pressed(); }
  bool get_justPressed() { return _leftButton && _leftButton->get_justPressed(); }
  bool get_justReleased() { return _leftButton && _leftButton->get_justReleased(); }
  int32_t get_justPressedTimeInTicks() { return _leftButton ? _leftButton->justPressedTimeInTicks : -1; }
  bool get_pressedRight() { return _rightButton && _rightButton->get_pressed(); }
  bool get_justPressedRight() { return _rightButton && _rightButton->get_justPressed(); }
  bool get_justReleasedRight() { return _rightButton && _rightButton->get_justReleased(); }
  int32_t get_justPressedTimeInTicksRight() { return _rightButton ? _rightButton->justPressedTimeInTicks : -1; }
  bool get_pressedMiddle() { return _middleButton && _middleButton->get_pressed(); }
  bool get_justPressedMiddle() { return _middleButton && _middleButton->get_justPressed(); }
  bool get_justReleasedMiddle() { return _middleButton && _middleButton->get_justReleased(); }
  int32_t get_justPressedTimeInTicksMiddle() { return _middleButton ? _middleButton->justPressedTimeInTicks : -1; }

  void showCursor();
  void hideCursor();
  void showSystemCursor();
  void hideSystemCursor();
  void onGameStart();
  void onMouseWheel(platform::Event& event);
  void onMouseLeave(platform::Event& event);

 private:
  void placeCursor(const pm::Ref<platform::Bitmap>& image, double scale, int32_t xOffset, int32_t yOffset);
  void removeCursorImage();
  void registerListeners(bool add);
};
