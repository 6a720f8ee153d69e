#include "game/states/PlayerPanel.h"

#include <string>

#include "core/Trace.h"
#include "game/GlurbCharacter.h"
#include "game/states/CharacterSelectState.h"
#include "pebblemint/PmG.h"
#include "pebblemint/system/frontEnds/BitmapFrontEnd.h"
#include "pebblemint/tweens/PmEase.h"
#include "pebblemint/tweens/PmTween.h"
#include "pebblemint/tweens/misc/VarTween.h"

PM_CLASS_DEF(PlayerPanel, PmTypedSpriteGroup, "states.PlayerPanel")

void PlayerPanel::construct(int32_t position, CharacterSelectState* state, const pm::Ref<PlayerInputObject>& input_,
                            SessionPtr sess_) {
  PmTypedSpriteGroup::construct(0, 0, 0);
  _bg = pm::make<PmSprite>(0, 0, pm::Dynamic(std::string(PLATE)));
  _bg->set_color(PmColor(static_cast<uint32_t>(GlurbCharacter::choosePlayerColor(position))));
  add(_bg);
  _label = "P" + std::to_string(static_cast<int64_t>(position) + 1);
  _text = pm::make<PmText>(2, -1, 0, _label);
  // White on the player's colour, outlined so that it reads on the light colours too.
  _text->setFormat(std::string(FONT), 14, PmColor(0xFFFFFFFFu), std::nullopt, PmTextBorderStyle::OUTLINE,
                   PmColor(0xFF000000u));
  add(_text);
  if (!iconSheet || !iconSheet->bitmap) {
    iconSheet = PmG::bitmap->add(ICONS, true);
    if (iconSheet) iconSheet->persist = true;
  }
  _state = state;
  input = input_;
  sess = std::move(sess_);
  slot = position;
  _targetX = 1 + SPACING * position;
  setPosition(_targetX, draft() ? LOWERED_Y : RAISED_Y);
}

void PlayerPanel::destroy() {
  left = right = nullptr;
  input = nullptr;
  sess = nullptr;
  _state = nullptr;
  _icons.clear();
  _bg = nullptr;
  _text = nullptr;
  PmTypedSpriteGroup::destroy();
}

bool PlayerPanel::draft() const { return _state && _state->draftPick; }

int32_t PlayerPanel::maxSlots() const { return _state ? _state->maxCharSlots : 0; }

bool PlayerPanel::isFull() const { return static_cast<int64_t>(picks.size()) >= maxSlots(); }

bool PlayerPanel::selectChar(int32_t character) {
  auto guard = pm::self(this);
  if (draft() && !_active) return false;
  if (isFull()) return false;
  picks.push_back(character);
  // Scripts follow a draft by these lines (each machine's take of each pick).
  PM_TRACE("Pick taken: " + _label + " " + std::to_string(character));
  addIcon(character);
  if (draft())
    draftNext();
  else if (isFull())
    down();
  return true;
}

void PlayerPanel::addIcon(int32_t character) {
  if (character < 0 || !iconSheet) return;
  auto icon = pm::make<PmSprite>(2 + 7 * static_cast<double>(_icons.size()), 15);
  icon->loadGraphic(pm::Dynamic(iconSheet), true, 6, 6);
  icon->animation->set_frameIndex(character);
  _icons.push_back(icon);
  add(icon);
}

void PlayerPanel::up() {
  PmTween::tween(this, VarTween::values({{"y", RAISED_Y}}), 0.15, PmTweenOptions(PmEase::cubeIn));
}

void PlayerPanel::down() {
  PmTween::tween(this, VarTween::values({{"y", LOWERED_Y}}), 0.15, PmTweenOptions(PmEase::cubeIn));
}

void PlayerPanel::setActive(bool restart) {
  if (restart) _movingLeft = false;
  up();
  if (_state) _state->setInput(input);
  _active = true;
}

void PlayerPanel::scroll(int32_t distance) {
  _targetX += distance;
  PmTween::tween(this, VarTween::values({{"x", _targetX}}), 0.25, PmTweenOptions(PmEase::quadInOut));
}

PlayerPanel* PlayerPanel::neighbourInTurn() {
  // The snake order walks the row and turns at its ends, where the end panel picks again; a full
  // panel is passed over, and a whole lap (two visits per panel) without a taker ends the search.
  int32_t length = 1;
  for (PlayerPanel* p = left.get(); p; p = p->left.get()) ++length;
  for (PlayerPanel* p = right.get(); p; p = p->right.get()) ++length;
  PlayerPanel* at = this;
  for (int32_t step = 0; step < 2 * length + 2; ++step) {
    PlayerPanel* next = _movingLeft ? at->left.get() : at->right.get();
    if (next)
      at = next;
    else
      _movingLeft = !_movingLeft;  // the panel at the end takes the turn again
    // A panel that gave the turn up (a removed one) is passed over like a full one.
    if (!at->isFull() && !(at == this && !_active)) return at;
  }
  return nullptr;
}

void PlayerPanel::passTo(PlayerPanel* next) {
  if (next == this) return;
  if (next) next->setActive();
  _active = false;
  down();
  if (!next) return;
  PlayerPanel* beyond = _movingLeft ? next->left.get() : next->right.get();
  if (!beyond || !_state) return;
  if (!_movingLeft && beyond->x > PmG::width) _state->scrollPlayerPanels(true);
  if (_movingLeft && beyond->x < 0) _state->scrollPlayerPanels(false);
}

void PlayerPanel::draftNext() {
  auto guard = pm::self(this);
  passTo(neighbourInTurn());
}

void PlayerPanel::removePlayer() {
  auto guard = pm::self(this);
  if (_active) {
    _active = false;  // the leaving panel cannot take the turn back
    passTo(neighbourInTurn());
  }
  if (left) left->right = right;
  if (right) right->left = left;
  left = right = nullptr;
  fadeOff();
}

void PlayerPanel::fadeOff(double delay) {
  pm::Ref<PlayerPanel> self(this);
  PmTweenOptions options(PmEase::cubeIn, [self](PmTween*) { self->kill(); });
  if (delay > 0) options.startDelay = delay;
  PmTween::tween(this, VarTween::values({{"y", PmG::height + 10}, {"alpha", 0}}), 0.25, options);
}

void PlayerPanel::resetStatics() {
  iconSheet = nullptr;
  _movingLeft = false;
}
