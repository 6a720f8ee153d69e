#pragma once
// PmTypedButton: a sprite that works as a button. Every update of a visible button asks whether
// the mouse (through the buttons listed in `mouseButtons`) or a touch is over it on one of its
// cameras, keeps one of three statuses (NORMAL, HIGHLIGHT, PRESSED), plays the animation of its
// status ("normal", "highlight", "pressed": frames 0, 1 and 2 of its graphic, the last one for a
// graphic with fewer frames) and fires four PmButtonEvents: `onDown` on a press, `onUp` on a
// release of a pressed button, `onOver` on highlight and `onOut` when it falls back to NORMAL
// without a release. The primary mouse button's release anywhere on the stage releases a pressed
// button (a listener on the platform stage, removed by destroy); a touch released over the button
// or any other input released fires through the update. `maxInputMovement` limits how far the
// input that pressed the button may move before it stops counting; `allowSwiping` lets a held
// pointer that enters the button press it. The button's own input cell answers IPmInput, so code
// can poll a button as it polls a key.
//
// A label sprite (any sprite type; PmButton uses a PmText) moves with the button by
// `labelOffsets` per status and fades with it by `labelAlphas`; the button draws it and never
// updates it. The label shares the button's scroll-factor point, set to (0, 0) so that the button
// stays fixed on the screen; a label that leaves the button (replaced or destroyed with it) gets a
// point of its own first, so the shared point is given back to its pool once, by the button.
// Default image: "pebblemint/images/ui/button.png", 80 by 60, three frames of 80 by 20.
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "core/Callback.h"
#include "pebblemint/PmSprite.h"
#include "pebblemint/input/IPmInput.h"
#include "pebblemint/input/PmInput.h"
#include "pebblemint/ui/PmButtonEvent.h"

class PmAtlas;
class PmCamera;
class PmPointer;
namespace platform {
class Event;
}

class PmTypedButton : public PmSprite, public IPmInput {
  PM_CLASS(PmTypedButton)
 public:
  static constexpr int32_t NORMAL = 0;
  static constexpr int32_t HIGHLIGHT = 1;
  static constexpr int32_t PRESSED = 2;
  static constexpr const char* DEFAULT_IMAGE = "pebblemint/images/ui/button.png";

  // Written through set_label.
  pm::Ref<PmSprite> label;
  // The label's offset from the button's position in each status (pooled points, owned).
  std::vector<PmPoint*> labelOffsets;
  // The factor of the button's alpha the label takes in each status.
  std::vector<double> labelAlphas = {0.8, 1.0, 0.5};
  std::vector<std::string> statusAnimations = {"normal", "highlight", "pressed"};
  bool allowSwiping = true;
  // -1 left, -2 middle, -3 right; other ids are skipped.
  std::vector<int32_t> mouseButtons = {-1};
  // Screen pixels (default camera) the pressing input may move before it stops counting.
  double maxInputMovement = std::numeric_limits<double>::infinity();
  // Written through set_status.
  int32_t status = NORMAL;
  pm::Ref<PmButtonEvent> onUp;
  pm::Ref<PmButtonEvent> onDown;
  pm::Ref<PmButtonEvent> onOver;
  pm::Ref<PmButtonEvent> onOut;
  // The button's own press state.
  pm::Ref<PmInput> input;
  // The mouse button or touch that last pressed the button.
  pm::Ref<IPmInput> currentInput;
  // The status whose animation was last started.
  int32_t lastStatus = -1;

  void construct(double x = 0, double y = 0, const pm::Callback<void()>& onClick = nullptr);

  void loadDefaultGraphic();
  void graphicLoaded() override;
  void setupAnimation(const std::string& animationName, int32_t frameIndex);
  void update(double elapsed) override;
  void draw() override;
  void destroy() override;
  void updateStatusAnimation();
  // Puts the button's image (and its label's) on the atlas and takes the frames from there; false,
  // with the frames left as they were, when the atlas has no room (or the button's frames are not
  // a tile grid).
  bool stampOnAtlas(PmAtlas* atlas);

  void updateButton();
  bool checkMouseOverlap();
  bool checkTouchOverlap();
  bool checkInput(PmPointer* pointer, IPmInput* input, PmPoint* justPressedPosition, PmCamera* camera);
  void updateStatus(IPmInput* input);
  void updateLabelPosition();
  void updateLabelAlpha();
  void onUpEventListener(platform::Event& event);
  void onUpHandler();
  void onDownHandler();
  void onOverHandler();
  void onOutHandler();

  virtual pm::Ref<PmSprite> set_label(const pm::Ref<PmSprite>& value);
  int32_t set_status(int32_t value);
  double set_alpha(double value) override;
  double set_x(double value) override;
  double set_y(double value) override;

  bool get_justReleased() override;
  bool get_released() override;
  bool get_pressed() override;
  bool get_justPressed() override;

 private:
  // Whether the stage listener is in place.
  bool _listening = false;
};
