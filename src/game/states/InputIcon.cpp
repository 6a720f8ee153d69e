#include "game/states/InputIcon.h"

#include <algorithm>

#include "game/GlurbCharacter.h"
#include "game/PlayerCursors.h"
#include "game/glurbInput/GlurbInput.h"
#include "game/glurbInput/GlurbInputManager.h"
#include "game/glurbUI/GlurbUI.h"
#include "pebblemint/PmG.h"
#include "pebblemint/math/PmRandom.h"
#include "pebblemint/tweens/PmTween.h"
#include "pebblemint/tweens/motion/LinearMotion.h"

PM_CLASS_DEF(InputIcon, PmTypedSpriteGroup, "states.InputIcon")

double InputIcon::placeX(int index) {
  const int n = index + 1;
  const int row = n / 7, column = n % 7, block = row / 4;
  return 40.0 * (column + 1) + 10.0 * block - (row % 2 == 0 ? 20 : 0);
}

double InputIcon::placeY(int index) {
  const int row = (index + 1) / 7;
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

  _text = GlurbUI::makeLocTextSmall(-40, 14, 80, set->name, true, true);
  _text->set_alignment("center");
  _text->set_color(PmColor(static_cast<uint32_t>(GlurbCharacter::choosePlayerColor(index))));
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

void InputIcon::update(double elapsed) {
  auto guard = pm::self(this);
  PmTypedSpriteGroup::update(elapsed);
  if (!_input) return;
  _input->updateInputs();
  if (ConfigMode) {
    velocity->set(0, 0);
    if (_input->isKeymapped) return;
    const int buttons = GlurbInput::getNumButtons(_input->gamepadID);
    bool pressed = false;
    for (int b = 0; b < buttons && !pressed; ++b) pressed = GlurbInput::getButtonJustPressed(_input->gamepadID, b);
    if (pressed) {
      GlurbInputManager::swapBinding(_input);
      resetGamepadGraphic();
    }
    return;
  }
  if (_starting) return;
  if (_input->mapped) move();
  else fidget();

  const double w = PmG::width, h = PmG::height;
  const double cx = std::clamp(x, 10.0, w - 10), cy = std::clamp(y, 5.0, h - 17);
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
}

void InputIcon::fidget() {
  const int held = _input->getFidget();
  double vx = 0, vy = 0;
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
  setReadyColText(static_cast<int>(ReadyList.size()), this);
  _text->set_y(_text->y - LABEL_LIFT);
  _ready = true;
  ReadyList.push_back(pm::Ref<InputIcon>(this));
}

void InputIcon::unReady() {
  auto guard = pm::self(this);
  _icon->set_visible(true);
  _body->set_visible(false);
  _eyes->set_visible(false);
  _text->set_text(bindingSet()->name);
  _text->set_y(_text->y + LABEL_LIFT);
  _ready = false;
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

void InputIcon::resetGamepadGraphic() {
  auto set = bindingSet();
  _icon->animation->set_frameIndex(set->icon);
  _text->set_text(set->name);
}

InputIcon* InputIcon::setReadyColText(int index, InputIcon* icon) {
  icon->_text->set_text("P" + std::to_string(index + 1));
  icon->_text->set_color(PmColor(static_cast<uint32_t>(GlurbCharacter::choosePlayerColor(index))));
  // More players than creature frames: the frames repeat from the first.
  for (PmSprite* part : {icon->_body.get(), icon->_eyes.get()})
    part->animation->set_frameIndex(index % std::max<int32_t>(1, part->animation->get_frames()));
  return icon;
}

void InputIcon::regenReadyList() {
  std::vector<pm::Ref<InputIcon>> list;
  for (size_t i = 0; i < ReadyList.size(); ++i) list.push_back(pm::Ref<InputIcon>(setReadyColText(static_cast<int>(i), ReadyList[i].get())));
  ReadyList = std::move(list);
}
