/*
 * Keeps each join-screen icon's position, look and player number in step. An update first moves
 * the group; step() then reads the input, sets the velocity, clamps the position and switches
 * between controller and creature at the cauldron line; the label is placed last. makeReady and
 * unReady change `_ready` and the shared `ReadyList` together. An icon's place in that list is its
 * player number, so removing one means renumbering the rest.
 */
#include "game/states/InputIcon.h"

#include <algorithm>

#include "core/Utf8.h"
#include "game/GlurbCharacter.h"
#include "game/PlayerCursors.h"
#include "game/glurbInput/GlurbInput.h"
#include "game/glurbInput/GlurbInputManager.h"
#include "game/glurbUI/GlurbUI.h"
#include "pebblemint/PmG.h"
#include "pebblemint/math/PmRandom.h"
#include "pebblemint/text/PmBitmapText.h"
#include "pebblemint/text/PmText.h"
#include "pebblemint/text/PmTextBorderStyle.h"
#include "pebblemint/tweens/PmTween.h"
#include "pebblemint/tweens/motion/LinearMotion.h"

PM_CLASS_DEF(InputIcon, PmTypedSpriteGroup, "states.InputIcon")

double InputIcon::placeX(int index) {
  // Counting starts at 1, so the first row holds six icons and later rows seven. Even rows sit 20
  // further left, which staggers them: index 0 is row 0, column 1, x = 60; index 6 is row 1,
  // column 0, x = 40.
  const int n = index + 1;
  const int row = n / 7, column = n % 7, block = row / 4;
  return 40.0 * (column + 1) + 10.0 * block - (row % 2 == 0 ? 20 : 0);
}

double InputIcon::placeY(int index) {
  const int row = (index + 1) / 7;
  // Wrapping at 72 starts every icon above the cauldron line: rows 0, 1 and 2 lie at 10, 35 and
  // 60, and row 3 wraps from 85 to 13.
  return (25 * row + 10) % 72;
}

void InputIcon::construct(const pm::Ref<PlayerInputObject>& input, int index) {
  PmTypedSpriteGroup::construct(0, 0, 0);
  _input = input;
  auto set = bindingSet();

  _icon = pm::make<JigglySprite>(-16, -16);
  _icon->loadGraphic(pm::Dynamic(std::string(CONTROL_ICONS)), true, 32, 32);
  _icon->animation->set_frameIndex(set->icon);
  _icon->jiggleX = 0.4;
  _icon->jiggleY = 0.4;
  add(_icon);

  _band = index % 2;
  _text = GlurbUI::makeLocTextSmall(-LABEL_WIDTH / 2, LABEL_TOP + _band * LABEL_BAND, static_cast<int32_t>(LABEL_WIDTH),
                                    set->name, true, true);
  showBindingName();
  _text->set_alignment("center");
  colorLabel(static_cast<uint32_t>(GlurbCharacter::choosePlayerColor(index)));
  add(_text);

  _body = pm::make<PmSprite>(-8, -8);
  _body->loadGraphic(pm::Dynamic(std::string(PlayerCursors::BODIES)), true, 16, 16);
  _body->set_visible(false);
  add(_body);
  _eyes = pm::make<PmSprite>(-4, -4);
  _eyes->loadGraphic(pm::Dynamic(std::string(PlayerCursors::EYES)), true, 8, 8);
  _eyes->set_visible(false);
  add(_eyes);

  setPosition(placeX(index), placeY(index));
}

pm::Ref<InputBindDat> InputIcon::bindingSet() const {
  if (_input && _input->binding) return _input->binding;
  return InputBindDat::UnknownPad();
}

// The guard keeps the icon alive until the update ends. Placing the label after step() lets it
// follow a clamp or a change of state at once.
void InputIcon::update(double elapsed) {
  auto guard = pm::self(this);
  PmTypedSpriteGroup::update(elapsed);
  if (_input) step();
  placeLabel();
}

void InputIcon::step() {
  _input->updateInputs();
  if (ConfigMode) {
    velocity->set(0, 0);
    if (_input->isKeymapped) return;
    const int buttons = GlurbInput::getNumButtons(_input->gamepadID);
    bool pressed = false;
    for (int b = 0; b < buttons && !pressed; ++b) pressed = GlurbInput::getButtonJustPressed(_input->gamepadID, b);
    if (pressed) {
      markUsed();
      GlurbInputManager::swapBinding(_input);
      resetGamepadGraphic();
    }
    return;
  }
  // This must return before the clamp, which would pull an icon sliding out to x = -80 back to 10.
  if (_starting) return;
  if (_input->mapped) move();
  else fidget();

  const double w = PmG::width, h = PmG::height;
  // A mapped icon gets the ready limit in the very step it crosses the line: at y = 120 it is set
  // to 113, then made ready below.
  const double lowest = _ready || (y > CAULDRON_LINE && _input->mapped) ? READY_LOWEST : h - 17;
  const double cx = std::clamp(x, 10.0, w - 10), cy = std::clamp(y, 5.0, lowest);
  if (cx != x || cy != y) setPosition(cx, cy);

  if (y > CAULDRON_LINE && !_ready && _input->mapped) makeReady();
  else if (y < CAULDRON_LINE && _ready) unReady();
}

void InputIcon::move() {
  _input->updateInputs();
  double vx = 0, vy = 0;
  if (_input->left) vx = -SPEED;
  else if (_input->right) vx = SPEED;
  if (_input->downDown) vy = SPEED;
  else if (_input->upDown) vy = -SPEED;
  if (vx != 0 || vy != 0) AnyActive = true;
  velocity->set(vx, vy);
  if (_input->jumpPressed || _input->attackPressed || _input->swapPressed) {
    _icon->jiggle(0.5);
    AnyActive = true;
  }
  if (_input->startPressed) {
    ControllerEnter = true;
    AnyActive = true;
  }
  if (vx != 0 || vy != 0 || _input->jumpPressed || _input->attackPressed || _input->swapPressed || _input->startPressed)
    markUsed();
}

void InputIcon::fidget() {
  const int held = _input->getFidget();
  if (held > 0) markUsed();  // not activity for the idle time, but its player is looking for it
  double vx = 0, vy = 0;
  // Every held button adds its own random push, so three held buttons give up to 300 per axis, and
  // none gives a velocity of zero.
  for (int i = 0; i < held; ++i) {
    vx += PmG::random->float_(-FIDGET, FIDGET);
    vy += PmG::random->float_(-FIDGET, FIDGET);
  }
  velocity->set(vx, vy);
}

void InputIcon::makeReady() {
  _icon->set_visible(false);
  _body->set_visible(true);
  _eyes->set_visible(true);
  // The list's size before the push is the new player's index: with two ready, index 2 gives "P3".
  setReadyColText(static_cast<int>(ReadyList.size()), this);
  fitLabel(true);
  _text->set_visible(true);
  _ready = true;
  placeLabel();
  ReadyList.push_back(pm::Ref<InputIcon>(this));
}

void InputIcon::unReady() {
  auto guard = pm::self(this);
  _icon->set_visible(true);
  _body->set_visible(false);
  _eyes->set_visible(false);
  // The two-line field must be back before the name is shown, because showBindingName measures the
  // wrapped height to decide where to cut.
  fitLabel(false);
  showBindingName();
  _text->set_visible(_nameShown);
  _ready = false;
  placeLabel();
  ReadyList.erase(std::remove(ReadyList.begin(), ReadyList.end(), pm::Ref<InputIcon>(this)), ReadyList.end());
  regenReadyList();
}

void InputIcon::onStart() {
  if (_ready) {
    _body->set_visible(false);
    _eyes->set_visible(false);
    _text->set_visible(false);
  } else {
    PmTween::linearMotion(this, x, y, -80, y, 0.5, true, PmTweenOptions(PmEase::cubeIn));
  }
  velocity->set(0, 0);
  _starting = true;
}

void InputIcon::moveLabelTo(PmTypedGroup* layer) {
  if (!layer || !_text) return;
  remove(_text, true);
  layer->add(_text);
  placeLabel();
}

void InputIcon::showName(bool shown) {
  if (_nameShown == shown) return;
  // The choice is stored even while the icon is ready; unReady applies it when the name comes
  // back.
  _nameShown = shown;
  if (!_ready && !_starting) _text->set_visible(shown);
}

void InputIcon::colorLabel(uint32_t color) {
  // Pale player colours need the dark outline to read on the light background; the dark ones
  // (deep blue, purple) a pale tint of their own colour to read on the dark one.
  const bool darkOutline = GlurbCharacter::outlineForPlayerColor(color) == 0xFF000000u;
  _text->setBorderStyle(PmTextBorderStyle::OUTLINE,
                        darkOutline ? LABEL_OUTLINE : GlurbCharacter::tagBorderForPlayerColor(color), 1, 1);
  _text->set_textColor(color);
}

void InputIcon::placeLabel() {
  if (!_text) return;
  double top = y + LABEL_TOP + _band * LABEL_BAND;
  if (_ready) {
    PmSprite* sprite = _text->getSprite();
    // With a height of 12, y = 101 gives 95, raised to 99, and y = 113 gives 107, lowered to 104.
    // The upper limit is applied last, so it wins for a label taller than 17.
    const double height = sprite ? sprite->get_height() : 0;
    const double width = _text->get_textSpriteWidth();
    // Beside the creature (its body is 16 pixels wide), level with its eyes, between the banner
    // and the cauldron's front.
    top = std::max(READY_LABEL_TOP, std::min(y - height / 2, READY_LABEL_BOTTOM - height));
    double left = x + 8 + READY_LABEL_GAP;
    if (left + width > PmG::width - 2) left = x - 8 - READY_LABEL_GAP - width;
    _text->setPosition(left, top);
    return;
  }
  _text->setPosition(x - LABEL_WIDTH / 2, top);
}

void InputIcon::fitLabel(bool fitted) {
  if (fitted) {
    // As wide as "P1": it stands beside the creature.
    if (_text->bitmapText) _text->bitmapText->set_autoSize(true);
    if (_text->pebblemintText) _text->pebblemintText->set_autoSize(true);
  } else {
    _text->set_fieldWidth(LABEL_WIDTH);
    _text->set_alignment("center");
  }
}

void InputIcon::resetGamepadGraphic() {
  auto set = bindingSet();
  _icon->animation->set_frameIndex(set->icon);
  showBindingName();
}

void InputIcon::showBindingName() {
  std::string name = bindingSet()->name;
  _text->set_text(name);
  // Too long for two lines: words (or, in one long word, letters) come off the end.
  PmSprite* sprite = _text->getSprite();
  // The dots are added only to the displayed text, so they never pile up in `name`: "Big Blue Pad"
  // becomes "Big Blue...", then "Big...". Letters are removed as whole UTF-8 characters, and an
  // empty name ends the loop.
  while (sprite && sprite->get_height() > LABEL_BAND && !name.empty()) {
    const size_t space = name.find_last_of(' ');
    name = space != std::string::npos && space > 0 ? name.substr(0, space) : pm::utf8Substr(name, 0, pm::utf8Length(name) - 1);
    _text->set_text(name + "...");
  }
}

// Works on any icon, not just the caller's, so makeReady and the renumbering share it. With 8
// frames, index 9 shows frame 1.
InputIcon* InputIcon::setReadyColText(int index, InputIcon* icon) {
  icon->_text->set_text("P" + std::to_string(index + 1));
  icon->colorLabel(static_cast<uint32_t>(GlurbCharacter::choosePlayerColor(index)));
  // More players than creature frames: the frames repeat from the first.
  for (PmSprite* part : {icon->_body.get(), icon->_eyes.get()})
    part->animation->set_frameIndex(index % std::max<int32_t>(1, part->animation->get_frames()));
  return icon;
}

// Keeps the order of arrival: when P2 of three leaves, the old P3 is now at index 1 and becomes
// P2.
void InputIcon::regenReadyList() {
  std::vector<pm::Ref<InputIcon>> list;
  for (size_t i = 0; i < ReadyList.size(); ++i) list.push_back(pm::Ref<InputIcon>(setReadyColText(static_cast<int>(i), ReadyList[i].get())));
  ReadyList = std::move(list);
}
