/*
 * Connects a grid cell's input to the character select screen and shows its selection by the
 * icon's strength. Confirming passes the glurb and the pressing player to the screen, which
 * decides whether the pick counts. Selection has two entrances that end in the same base call, and
 * just one of them sends a message.
 */
#include "game/states/CharacterButton.h"

#include "game/networking/Networking.h"
#include "game/states/CharacterSelectState.h"
#include "game/states/GlurbCard.h"
#include "pebblemint/system/PmBGSprite.h"

PM_CLASS_DEF(CharacterButton, GlurbInteractable, "states.CharacterButton")

void CharacterButton::construct(int32_t x, int32_t y, const pm::Ref<PmGraphic>& icon, const pm::Ref<CharacterData>& data,
                                int32_t index, CharacterSelectState* screen) {
  Action confirm = [this] { onPress(); };  // the button outlives its callbacks
  Action card = [this] { openCard(); };
  // One action serves both jump and start; the null leaves attack without effect.
  GlurbInteractable::construct(confirm, nullptr, card, confirm);
  _graphic = pm::make<PmSprite>(0, 0);
  if (icon) _graphic->loadGraphic(pm::Dynamic(icon));
  _graphic->set_alpha(DIM_ALPHA);
  add(_graphic);
  _data = data;
  _index = index;
  _screen = screen;
  _homeX = x;
  _homeY = y;
  setPosition(x, y);
}

void CharacterButton::destroy() {
  // With the screen cleared first, `onPress` and `openCard` do nothing if they are still called
  // during or after the teardown.
  _screen = nullptr;
  _data = nullptr;
  GlurbInteractable::destroy();
  _graphic = nullptr;
}

void CharacterButton::select() {
  if (_graphic) _graphic->set_alpha(1.0);
  Networking& net = SetupState::net();
  if (net.isNetworked()) net.broadcastMenuAction(MenuAction::CharSelect(_index));
  GlurbInteractable::select();
}

void CharacterButton::fauxSelect() {
  if (_graphic) _graphic->set_alpha(1.0);
  // Calls the base class directly, because this class's own `select` would send the highlight back
  // out to the network.
  GlurbInteractable::select();
}

void CharacterButton::deselect() {
  if (_graphic) _graphic->set_alpha(DIM_ALPHA);
  GlurbInteractable::deselect();
}

void CharacterButton::onPress() {
  if (_screen) _screen->confirmCharacter(_data, GlurbInteractable::ActiveInput);
}

void CharacterButton::openCard() {
  if (!_screen || !_data || _screen->_leaving) return;
  const double w = _graphic ? _graphic->get_width() : 0, h = _graphic ? _graphic->get_height() : 0;
  // For a 30 x 21 icon at (17, 27) the anchor is (32, 37.5).
  _screen->openSubState(pm::make<GlurbCard>(_data, _homeX + w / 2, _homeY + h / 2));
}
