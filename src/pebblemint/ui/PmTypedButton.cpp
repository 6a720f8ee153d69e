/*
 * Turns pointer input into button behaviour. Each update of a visible button tests the pointers on
 * its cameras; a hit passes through checkInput and updateStatus, which may run a handler that sets
 * the status, adjusts the label's alpha and fires the matching event. A mouse release arrives by
 * another way, a stage listener that ends in the same release handler as a touch. The animation
 * follows after the handlers, whenever `status` differs from `lastStatus`.
 */
#include "pebblemint/ui/PmTypedButton.h"

#include <algorithm>
#include <cmath>

#include "pebblemint/PmCamera.h"
#include "pebblemint/PmG.h"
#include "pebblemint/animation/PmAnimationController.h"
#include "pebblemint/graphics/PmGraphic.h"
#include "pebblemint/graphics/atlas/PmAtlas.h"
#include "pebblemint/graphics/atlas/PmNode.h"
#include "pebblemint/graphics/frames/PmImageFrame.h"
#include "pebblemint/graphics/frames/PmTileFrames.h"
#include "pebblemint/input/PmInput.h"
#include "pebblemint/input/PmPointer.h"
#include "pebblemint/input/mouse/PmMouse.h"
#include "pebblemint/input/mouse/PmMouseButton.h"
#include "pebblemint/input/touch/PmTouch.h"
#include "pebblemint/input/touch/PmTouchManager.h"
#include "pebblemint/math/PmPoint.h"
#include "pebblemint/ui/PmButtonEvent.h"
#include "platform/display/Stage.h"
#include "platform/events/Event.h"

PM_CLASS_DEF(PmTypedButton, PmSprite, "pebblemint.ui.PmTypedButton")

void PmTypedButton::construct(double x, double y, const pm::Callback<void()>& onClick) {
  // One offset per status, in the order NORMAL, HIGHLIGHT, PRESSED; the last is one pixel lower.
  labelOffsets = {PmPoint::get(0, 0), PmPoint::get(0, 0), PmPoint::get(0, 1)};
  PmSprite::construct(x, y);
  loadDefaultGraphic();
  onUp = pm::make<PmButtonEvent>(onClick);
  onDown = pm::make<PmButtonEvent>();
  onOver = pm::make<PmButtonEvent>();
  onOut = pm::make<PmButtonEvent>();
  set_status(NORMAL);
  scrollFactor->set(0, 0);
  if (platform::Stage* stage = PmG::get_stage()) {
    stage->addEventListener(platform::MouseEvent::MOUSE_UP, pm::bind(this, &PmTypedButton::onUpEventListener));
    // Remembered so that destroy removes the listener only if there was a stage to add it to.
    _listening = true;
  }
  input = pm::make<PmInput>(0);
}

void PmTypedButton::loadDefaultGraphic() { loadGraphic(pm::Dynamic(std::string(DEFAULT_IMAGE)), true, 80, 20); }

void PmTypedButton::graphicLoaded() {
  PmSprite::graphicLoaded();
  setupAnimation("normal", NORMAL);
  setupAnimation("highlight", HIGHLIGHT);
  setupAnimation("pressed", PRESSED);
}

void PmTypedButton::setupAnimation(const std::string& animationName, int32_t frameIndex) {
  // A graphic of 2 frames uses frame 1 for "pressed" as well; one without frames gives -1 and adds
  // no animation.
  frameIndex = std::min(frameIndex, numFrames - 1);
  if (frameIndex < 0 || !animation) return;
  animation->add(animationName, {frameIndex});
}

void PmTypedButton::update(double elapsed) {
  auto guard = pm::self(this);
  PmSprite::update(elapsed);
  // The button's own input is updated even while the button is hidden; pointer checks and
  // animation wait until it is visible.
  if (input) input->update();
  if (visible) {
    updateButton();
    // Compared after updateButton, so several status changes within one update start just the
    // animation of the final one.
    if (lastStatus != status) {
      updateStatusAnimation();
      lastStatus = status;
    }
  }
}

void PmTypedButton::updateStatusAnimation() {
  if (!animation) return;
  if (status >= 0 && status < static_cast<int32_t>(statusAnimations.size()))
    animation->play(statusAnimations[static_cast<size_t>(status)]);
  else
    animation->play(std::nullopt);
}

void PmTypedButton::draw() {
  PmSprite::draw();
  if (label && label->visible) {
    // Handed over at each draw, so the label follows any change of the button's cameras.
    label->set_cameras(get_cameras());
    label->draw();
  }
}

void PmTypedButton::destroy() {
  auto guard = pm::self(this);
  if (label) {
    // The label gives the shared scroll-factor point back before it is destroyed: it is the
    // button's, pooled once by the button's own clean-up.
    pm::Ref<PmSprite> old = label;
    set_label(nullptr);
    old->destroy();
  }
  for (pm::Ref<PmButtonEvent>* e : {&onUp, &onDown, &onOver, &onOut}) {
    if (*e) (*e)->destroy();
    *e = nullptr;
  }
  for (PmPoint* p : labelOffsets)
    if (p) p->put();
  labelOffsets.clear();
  labelAlphas.clear();
  currentInput = nullptr;
  input = nullptr;
  if (_listening) {
    if (platform::Stage* stage = PmG::get_stage())
      stage->removeEventListener(platform::MouseEvent::MOUSE_UP, pm::bind(this, &PmTypedButton::onUpEventListener));
    _listening = false;
  }
  // Comes last, because set_label above still compares and reads the button's scroll-factor point.
  PmSprite::destroy();
}

bool PmTypedButton::stampOnAtlas(PmAtlas* atlas) {
  auto* tiles = dynamic_cast<PmTileFrames*>(frames.get());
  if (!atlas || !graphic || !graphic->bitmap || !tiles || !tiles->tileSize) return false;
  pm::Ref<PmNode> node = atlas->addNode(PmGraphicSource(graphic->bitmap), graphic->key);
  if (!node) return false;
  // The grid keeps the size point it is given: a copy of the current one.
  PmPoint* size = PmPoint::get(tiles->tileSize->x, tiles->tileSize->y);
  pm::Ref<PmTileFrames> stamped = node->getTileFrames(size);
  // The point goes back to its pool only if the grid did not keep it, as when the returned grid
  // already holds a size point of its own.
  if (!stamped || stamped->tileSize != size) size->put();
  if (!stamped) return false;
  set_frames(stamped);
  if (!label) return true;
  // The button's own frames are already switched at this point, so false from here on concerns the
  // label alone.
  if (!label->graphic || !label->graphic->bitmap) return false;
  pm::Ref<PmNode> labelNode = atlas->addNode(PmGraphicSource(label->graphic->bitmap), label->graphic->key);
  if (!labelNode) return false;
  label->set_frames(pm::Ref<PmFramesCollection>(labelNode->getImageFrame().get()));
  return true;
}

void PmTypedButton::updateButton() {
  bool overlapFound = checkMouseOverlap();
  // Touches are asked only when no mouse button gave a hit, so at most one pointer reaches
  // updateStatus in an update.
  if (!overlapFound) overlapFound = checkTouchOverlap();
  // Limited to touches because the stage listener handles the mouse. onUpHandler sets NORMAL and
  // clears `currentInput`, which keeps the test below from adding an onOut to the same release.
  if (currentInput && currentInput->get_justReleased() && dynamic_cast<PmTouch*>(currentInput.get()) &&
      overlapFound)
    onUpHandler();
  // A press dragged off the button ends here with onOut; a mouse release out there then finds the
  // status NORMAL and fires no onUp.
  if (status != NORMAL && (!overlapFound || (currentInput && currentInput->get_justReleased()))) onOutHandler();
}

bool PmTypedButton::checkMouseOverlap() {
  if (!PmG::mouse) return false;
  PmCameraList cams = get_cameras();
  if (!cams) return false;
  for (const pm::Ref<PmCamera>& camera : *cams)
    for (int32_t id : mouseButtons) {
      PmMouseButton* button = PmMouseButton::getByID(id);
      if (!button) continue;
      // The listed buttons share the mouse's position but each has its own press state and press
      // position. The first hit ends the search over cameras and buttons.
      if (checkInput(PmG::mouse.get(), button, button->justPressedPosition, camera.get())) return true;
    }
  return false;
}

bool PmTypedButton::checkTouchOverlap() {
  if (!PmG::touches) return false;
  PmCameraList cams = get_cameras();
  if (!cams) return false;
  for (const pm::Ref<PmCamera>& camera : *cams)
    for (size_t i = 0; i < PmG::touches->list.size(); ++i) {
      pm::Ref<PmTouch> touch = PmG::touches->list[i];
      if (touch && checkInput(touch.get(), touch.get(), touch->justPressedPosition, camera.get())) return true;
    }
  return false;
}

bool PmTypedButton::checkInput(PmPointer* pointer, IPmInput* pointerInput, PmPoint* justPressedPosition,
                               PmCamera* camera) {
  // Limits just the input that pressed the button; other pointers still count. With a limit of 10,
  // a press at (100, 50) now at (100, 62) has moved 12 and is no longer a hit, so the button falls
  // back unless another pointer is over it.
  if (maxInputMovement != std::numeric_limits<double>::infinity() && justPressedPosition) {
    PmPoint* now = pointer->getScreenPosition(nullptr, PmPoint::weak());
    double moved = justPressedPosition->distanceTo(now);
    if (moved > maxInputMovement && pointerInput == currentInput.get()) return false;
  }
  // Taken anew for each camera, as the same screen point can be a different world point on each.
  pointer->getWorldPosition(camera, _point);
  if (overlapsPoint(_point, true, camera)) {
    updateStatus(pointerInput);
    return true;
  }
  return false;
}

void PmTypedButton::updateStatus(IPmInput* pointerInput) {
  // A fresh press counts in any status. Otherwise only a NORMAL button reacts, so a pointer
  // resting on a highlighted or pressed button does not fire its event again at every update.
  if (pointerInput->get_justPressed()) {
    currentInput = pm::Ref<IPmInput>(pointerInput);
    onDownHandler();
  } else if (status == NORMAL) {
    if (allowSwiping && pointerInput->get_pressed()) onDownHandler();
    else onOverHandler();
  }
}

void PmTypedButton::updateLabelPosition() {
  if (!label) return;
  if (status < 0 || status >= static_cast<int32_t>(labelOffsets.size()) || !labelOffsets[static_cast<size_t>(status)])
    return;  // no offset for this status: the label stays where it is
  PmPoint* offset = labelOffsets[static_cast<size_t>(status)];
  // The button's position is rounded down before the offset is added: x = 10.7 with offset -1 puts
  // the label at 9.
  double bx = pixelPerfectPosition ? std::floor(x) : x;
  double by = pixelPerfectPosition ? std::floor(y) : y;
  label->set_x(bx + offset->x);
  label->set_y(by + offset->y);
}

void PmTypedButton::updateLabelAlpha() {
  // The two alphas multiply: a button at 0.5 with the pressed factor 0.5 gives the label 0.25. A
  // status without a factor leaves the label's alpha alone.
  if (label && status >= 0 && status < static_cast<int32_t>(labelAlphas.size()))
    label->set_alpha(alpha * labelAlphas[static_cast<size_t>(status)]);
}

void PmTypedButton::onUpEventListener(platform::Event&) {
  // The listener hears releases anywhere on the stage, so the status test picks out a button that
  // is being held. Hidden, inactive or non-existing buttons ignore the release.
  if (visible && exists && active && status == PRESSED) onUpHandler();
}

void PmTypedButton::onUpHandler() {
  auto guard = pm::self(this);
  // The state is settled before the event fires, so the callback sees a released button and may
  // even destroy it: nothing is touched after fire, and the local reference keeps the event alive
  // during the call.
  status = NORMAL;
  updateLabelAlpha();
  if (input) input->release();
  currentInput = nullptr;
  if (onUp) pm::Ref<PmButtonEvent>(onUp)->fire();
}

void PmTypedButton::onDownHandler() {
  auto guard = pm::self(this);
  status = PRESSED;
  updateLabelAlpha();
  if (input) input->press();
  if (onDown) pm::Ref<PmButtonEvent>(onDown)->fire();
}

void PmTypedButton::onOverHandler() {
  auto guard = pm::self(this);
  status = HIGHLIGHT;
  updateLabelAlpha();
  if (onOver) pm::Ref<PmButtonEvent>(onOver)->fire();
}

void PmTypedButton::onOutHandler() {
  auto guard = pm::self(this);
  // The same change as on a release, except that `currentInput` stays and onOut fires in place of
  // onUp.
  status = NORMAL;
  updateLabelAlpha();
  if (input) input->release();
  if (onOut) pm::Ref<PmButtonEvent>(onOut)->fire();
}

pm::Ref<PmSprite> PmTypedButton::set_label(const pm::Ref<PmSprite>& value) {
  // A label that leaves the button gets a scroll-factor point of its own again.
  if (label && label != value && label->scrollFactor == scrollFactor)
    label->scrollFactor = PmPoint::get(scrollFactor ? scrollFactor->x : 1, scrollFactor ? scrollFactor->y : 1);
  // The new label's own point goes back to its pool before the shared one replaces it. The
  // comparison keeps a label that already shares the point from pooling the button's.
  if (value && value->scrollFactor != scrollFactor) {
    if (value->scrollFactor) value->scrollFactor->put();
    value->scrollFactor = scrollFactor;
  }
  // Stored before the call below, which positions whatever `label` holds.
  label = value;
  updateLabelPosition();
  return value;
}

// Sets the status without firing an event or pressing the button's input; the animation follows at
// the next update of a visible button.
int32_t PmTypedButton::set_status(int32_t value) {
  status = value;
  updateLabelAlpha();
  return status;
}

double PmTypedButton::set_alpha(double value) {
  // The sprite's setter runs first, since the label's alpha is worked out from the stored value.
  PmSprite::set_alpha(value);
  updateLabelAlpha();
  return alpha;
}

double PmTypedButton::set_x(double value) {
  // Likewise first here and in set_y: the label is placed from the stored position.
  PmSprite::set_x(value);
  updateLabelPosition();
  return x;
}

double PmTypedButton::set_y(double value) {
  PmSprite::set_y(value);
  updateLabelPosition();
  return y;
}

// Without an input, as after destroy, the button counts as released and the other three queries
// answer false.
bool PmTypedButton::get_justReleased() { return input && input->get_justReleased(); }
bool PmTypedButton::get_released() { return !input || input->get_released(); }
bool PmTypedButton::get_pressed() { return input && input->get_pressed(); }
bool PmTypedButton::get_justPressed() { return input && input->get_justPressed(); }
