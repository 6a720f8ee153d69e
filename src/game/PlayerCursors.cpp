/*
 * Gives each input device a cursor on screen and turns its position and buttons into selections
 * and presses of the menu's widgets. An update notes which widgets are selected, moves the
 * cursors, clears the note for each widget still covered and deselects the rest. While `_locked`
 * is set, `reset` glides the cursors to a ring around the start point, and input and overlap tests
 * are off. The newest group built with inputs is the shared `Cursors`; `destroyCursors` ends it.
 */
#include "game/PlayerCursors.h"

#include <cmath>

#include "game/GlurbInteractable.h"
#include "game/glurbInput/GlurbInputManager.h"
#include "game/glurbInput/InputButtons.h"
#include "pebblemint/PmG.h"
#include "pebblemint/system/frontEnds/SignalFrontEnd.h"
#include "pebblemint/tweens/PmTween.h"

PM_CLASS_DEF(PlayerCursors, PmTypedGroup, "PlayerCursors")

pm::Ref<PlayerCursors> PlayerCursors::Cursors;

namespace {

// The widget learns which player pressed it from GlurbInteractable::ActiveInput.
void pressWith(CursorButton& widget, PlayerInputObject* input, InputButtons button) {
  // Must be set before the press, since the widget's handler reads it.
  GlurbInteractable::ActiveInput = pm::Ref<PlayerInputObject>(input);
  widget.press(button);
}

}  // namespace

void PlayerCursors::construct(const InputList* inputs, const ButtonList& buttons, PmPoint* start,
                              const PointList* positions) {
  PmTypedGroup::construct();
  _buttons = buttons;
  // Without inputs the group stays empty: it gets no tween manager and doesn't become the shared
  // one.
  if (!inputs) return;
  const size_t n = inputs->size();
  for (size_t i = 0; i < n; ++i) {
    auto c = std::make_shared<Cursor>();
    c->index = static_cast<int>(i);
    c->input = (*inputs)[i];
    c->body = pm::make<PmSprite>();
    c->body->loadGraphic(pm::Dynamic(std::string(BODIES)), true, 16, 16);
    // Frames repeat after 11 players: index 11 gets frame 0 again.
    c->body->animation->set_frameIndex(static_cast<int32_t>(i % 11));
    add(c->body);
    c->eyes = pm::make<PmSprite>();
    c->eyes->loadGraphic(pm::Dynamic(std::string(EYES)), true, 8, 8);
    c->eyes->animation->set_frameIndex(static_cast<int32_t>(i % 11));
    add(c->eyes);
    if (start) {
      // Spreads the cursors evenly on a circle of radius 16. Angle 0 lies straight below the
      // start, so four cursors stand below, right, above and left.
      const double angle = 2 * M_PI * static_cast<double>(i) / static_cast<double>(n);
      c->position = pm::make<PmPoint>(start->x + 16 * std::sin(angle), start->y + 16 * std::cos(angle));
    } else if (positions && i < positions->size()) {
      c->position = (*positions)[i];
    } else {
      c->position = pm::make<PmPoint>(0, 0);
    }
    keepWhole(*c->position);
    placeSprites(*c, 0, 0);
    _cursors.push_back(c);
  }
  _cursorStart = start ? pm::make<PmPoint>(start->x, start->y) : pm::make<PmPoint>(0, 0);
  _localTweenManager = pm::make<PmTweenManager>();
  // As a member of the group, the manager is stepped by the group's own update.
  add(_localTweenManager);
  // The cursors' tweens survive state switches.
  if (PmG::signals) PmG::signals->stateSwitched->remove(pm::bind(_localTweenManager.get(), &PmTweenManager::clear));
  // A new shared group replaces the previous one, which stops listening for unplugged pads.
  if (Cursors && Cursors.get() != this && GlurbInputManager::onDisconnect)
    GlurbInputManager::onDisconnect->remove(pm::bind(Cursors.get(), &PlayerCursors::removeCursor));
  Cursors = pm::Ref<PlayerCursors>(this);
  if (GlurbInputManager::onDisconnect) GlurbInputManager::onDisconnect->add(pm::bind(this, &PlayerCursors::removeCursor));
}

void PlayerCursors::keepWhole(PmPoint& position) {
  // Keeps the centre at least HALF_SIZE away from each edge of the 320 by 180 area.
  position.x = std::min(std::max(position.x, HALF_SIZE), 320.0 - HALF_SIZE);
  position.y = std::min(std::max(position.y, HALF_SIZE), 180.0 - HALF_SIZE);
}

void PlayerCursors::placeSprites(Cursor& c, double dx, double dy) {
  // The offsets are half of each picture's size (16, 8 and 23 pixels), which centres it on the
  // position. The eyes also shift up to 1.5 pixels towards the movement.
  c.body->set_x(c.position->x - 8);
  c.body->set_y(c.position->y - 8);
  c.eyes->set_x(c.position->x - 4 + 1.5 * dx);
  c.eyes->set_y(c.position->y - 4 + 1.5 * dy);
  if (c.bubble) {
    c.bubble->set_x(c.position->x - 11.5);
    c.bubble->set_y(c.position->y - 11.5);
  }
}

void PlayerCursors::update(double elapsed) {
  // A press can run code that lets go of this group, so it holds itself until the update is over.
  auto guard = pm::self(this);
  PmTypedGroup::update(elapsed);
  std::vector<bool> stillSelected;
  stillSelected.reserve(_buttons.size());
  // Taken before the cursors act: true means selected so far and not yet found under a cursor. An
  // empty entry counts as not selected.
  for (const auto& b : _buttons) stillSelected.push_back(b && b->get_selected());
  const auto cursors = _cursors;  // a press may remove a cursor
  for (const auto& c : cursors) {
    // While one cursor is active, the others neither move nor select.
    if (_activeCursor && _activeCursor != c) continue;
    updateCursor(*c, elapsed);
    if (!_locked) checkOverlap(*c->position, stillSelected, c->input.get());
  }
  const auto buttons = _buttons;
  // A flag still true belongs to a widget that was selected before and that no cursor covered in
  // this step. One newly selected in this step has a false flag and stays selected.
  for (size_t i = 0; i < buttons.size() && i < stillSelected.size(); ++i)
    if (stillSelected[i] && buttons[i]) buttons[i]->deselect();
}

void PlayerCursors::updateCursor(Cursor& c, double elapsed) {
  PmPoint* direction = PmPoint::get(0, 0);
  // When locked, the direction stays at zero, but the sprites below still follow the position the
  // tween is moving.
  if (!_locked && c.input) {
    c.input->updateInputs();
    if (c.input->upDown) direction->y -= 1;
    if (c.input->downDown) direction->y += 1;
    if (c.input->left) direction->x -= 1;
    if (c.input->right) direction->x += 1;
    // Roughly 1 / √2, so a diagonal isn't faster than a straight move.
    if (direction->x != 0 && direction->y != 0) direction->scale(0.707);
    c.position->x += direction->x * elapsed * CURSORSPEED;
    c.position->y += direction->y * elapsed * CURSORSPEED;
    keepWhole(*c.position);
  }
  placeSprites(c, direction->x, direction->y);
  // The point comes from a pool and has to go back once its values are used.
  direction->put();
}

void PlayerCursors::checkOverlap(PmPoint& point, std::vector<bool>& stillSelected, PlayerInputObject* input) {
  // Works on a copy, because a press may replace the widget list during the loop.
  const auto buttons = _buttons;
  for (size_t i = 0; i < buttons.size(); ++i) {
    CursorButton* w = buttons[i].get();
    if (!w) continue;
    const double x = w->get_x(), y = w->get_y();
    // The edges count as inside: a widget at x 10 with width 20 covers 10 to 30, so a cursor on a
    // shared border hits both neighbours.
    if (!(x <= point.x && point.x <= x + w->get_width() && y <= point.y && point.y <= y + w->get_height())) continue;
    if (w->get_selected()) {
      // The list may have grown since the flags were taken, and the index would then lie past
      // their end.
      if (stillSelected.size() < buttons.size()) stillSelected.resize(buttons.size(), false);
      stillSelected[i] = false;
    } else {
      w->select();
    }
    // A cursor without an input can select a widget but not press it.
    if (!input) continue;
    if (input->jumpPressed) pressWith(*w, input, InputButtons::JumpButton);
    if (input->attackPressed) pressWith(*w, input, InputButtons::AttackButton);
    if (input->swapPressed) pressWith(*w, input, InputButtons::SwapButton);
    if (input->startPressed) pressWith(*w, input, InputButtons::StartButton);
  }
}

// Revives the group and sends the cursors back to their ring. A null start keeps the stored one,
// and a null list keeps the current widgets.
void PlayerCursors::reset(PmPoint* start, const ButtonList* buttons, double duration) {
  auto guard = pm::self(this);
  revive();
  if (start) _cursorStart = pm::make<PmPoint>(start->x, start->y);
  if (!_cursorStart) _cursorStart = pm::make<PmPoint>(0, 0);
  // Stops input from pulling against the tweens; the first tween to finish lifts it.
  _locked = true;
  const size_t n = _cursors.size();
  for (size_t i = 0; i < n; ++i) {
    std::shared_ptr<Cursor> c = _cursors[i];
    const double angle = 2 * M_PI * static_cast<double>(i) / static_cast<double>(n);
    auto values = pm::Dynamic::object();
    // The ring starts to the right here: four cursors go right, below, left and above. The target
    // is clamped first, so no tween ends outside the area.
    PmPoint* target = PmPoint::get(_cursorStart->x + 16 * std::cos(angle), _cursorStart->y + 16 * std::sin(angle));
    keepWhole(*target);
    values.asObject()->set("x", target->x);
    values.asObject()->set("y", target->y);
    // Can go back to the pool now, as the tween reads the copied numbers.
    target->put();
    auto tween = _localTweenManager ? _localTweenManager->tween(c->position.get(), values, duration) : nullptr;
    c->bubble = pm::make<PmSprite>(c->position->x - 11.5, c->position->y - 11.5);
    c->bubble->loadGraphic(pm::Dynamic(std::string(BUBBLE)), true, 23, 23);
    c->bubble->animation->add("sparkle", std::vector<int32_t>{0, 1, 2}, 15, true);
    c->bubble->animation->play("sparkle");
    add(c->bubble);
    if (tween) {
      pm::Ref<PmSprite> bubble = c->bubble;
      PlayerCursors* self = this;
      tween->onComplete = PmTweenCallback([self, c, bubble](PmTween*) {
        self->_locked = false;
        // A later reset may have given the cursor a new bubble, which must stay; the old one is
        // removed from the group either way.
        if (c->bubble == bubble) c->bubble = nullptr;
        self->remove(bubble, true);
      });
    }
  }
  if (buttons) _buttons = *buttons;
}

// A null point clears the start, and a `reset` without its own start then falls back to (0, 0).
void PlayerCursors::setStart(PmPoint* point) { _cursorStart = point ? pm::make<PmPoint>(point->x, point->y) : nullptr; }

void PlayerCursors::setOneActive(const pm::Ref<PlayerInputObject>& input) {
  for (const auto& c : _cursors) {
    const bool mine = c->input == input;
    c->body->set_visible(mine);
    c->eyes->set_visible(mine);
    if (mine) _activeCursor = c;
  }
  // The restriction lasts until the next state switch, which shows all cursors again.
  if (PmG::signals) PmG::signals->stateSwitched->addOnce(pm::bind(this, &PlayerCursors::setAllActive));
}

void PlayerCursors::setAllActive() {
  _activeCursor = nullptr;
  for (const auto& c : _cursors) {
    c->body->set_visible(true);
    c->eyes->set_visible(true);
  }
}

void PlayerCursors::removeCursor(pm::Ref<PlayerInputObject> input) {
  auto guard = pm::self(this);
  std::vector<std::shared_ptr<Cursor>> kept;
  for (const auto& c : _cursors) {
    if (c->input == input) {
      remove(c->body, true);
      remove(c->eyes, true);
      // Otherwise `update` would go on skipping the remaining cursors in favour of one that is
      // gone.
      if (_activeCursor == c) _activeCursor = nullptr;
    } else {
      kept.push_back(c);
    }
  }
  _cursors = kept;
}

void PlayerCursors::truDestroy() {
  auto guard = pm::self(this);
  // The signals are disconnected before the teardown, so they can't call into a destroyed group.
  if (GlurbInputManager::onDisconnect)
    GlurbInputManager::onDisconnect->remove(pm::bind(this, &PlayerCursors::removeCursor));
  if (PmG::signals) PmG::signals->stateSwitched->remove(pm::bind(this, &PlayerCursors::setAllActive));
  _cursors.clear();
  _activeCursor = nullptr;
  _buttons.clear();
  PmTypedGroup::destroy();
}

void PlayerCursors::destroyCursors() {
  if (Cursors) {
    // A second reference keeps the group alive through its teardown, whatever happens to `Cursors`
    // meanwhile.
    pm::Ref<PlayerCursors> c = Cursors;
    c->truDestroy();
  }
  Cursors = nullptr;
}
