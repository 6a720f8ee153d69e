/*
 * Turns a binding set into per-step action flags for one player. Binding clones the set's
 * mappings, so pad ids and chord state belong to this player and the shared set stays unchanged.
 * After that, updateInputs either queries the clones or, once the attract timer has run past
 * ATTRACTSTART, lets demoStep roll the flags at random. Chord mappings change state when queried,
 * so a second updateInputs in the same step can give other results.
 */
#include "game/glurbInput/PlayerInputObject.h"

#include "game/glurbInput/GlurbInput.h"
#include "pebblemint/PmG.h"
#include "pebblemint/math/PmRandom.h"

PM_CLASS_DEF(PlayerInputObject, pm::Object, "glurbInput.PlayerInputObject")

namespace {

double draw() { return PmG::random->float_(0, 100); }

}  // namespace

// The ids are lower-cased because fitsPad expects them so. When no set fits, the pad id and the
// vendor and product ids are still stored, but mapped stays false and updateInputs returns at
// once.
void PlayerInputObject::construct(int padId, const BindingList* bindings) {
  if (!bindings) return;
  gamepadID = padId;
  vendorID = InputBindDat::lowerCase(GlurbInput::getVendor(padId));
  productID = InputBindDat::lowerCase(GlurbInput::getProduct(padId));
  for (const auto& set : *bindings) {
    if (!set || !set->fitsPad(vendorID, productID)) continue;
    setMappingsID(set, padId);
    binding = set;
    return;
  }
}

void PlayerInputObject::setMappingsID(const pm::Ref<InputBindDat>& set, int padId) {
  gamepadID = padId;
  setMappingsGeneric(set, [padId](ActionMapping& m) {
    pm::Ref<ActionMapping> copy = m.clone();
    copy->setPadID(padId);
    return copy;
  });
}

void PlayerInputObject::setMappings(const pm::Ref<InputBindDat>& set, const pm::Ref<pm::Object>& pad) {
  gamepad = pad;
  setMappingsGeneric(set, [pad](ActionMapping& m) {
    pm::Ref<ActionMapping> copy = m.clone();
    copy->setPad(pad);
    return copy;
  });
}

// A null set leaves the current binding as it was. The lists must hold no null entries, since each
// one is dereferenced for adapt.
void PlayerInputObject::setMappingsGeneric(const pm::Ref<InputBindDat>& set,
                                           const std::function<pm::Ref<ActionMapping>(ActionMapping&)>& adapt) {
  if (!set) return;
  if (set->type == "key") isKeymapped = true;
  binding = set;
  mapped = true;
  auto copy = [&](const MappingList& from) {
    MappingList out;
    out.reserve(from.size());
    for (const auto& m : from) out.push_back(adapt(*m));
    return out;
  };
  jumpBinding = copy(set->jumpBinds);
  attackBinding = copy(set->attackBinds);
  swapBinding = copy(set->swapBinds);
  startBinding = copy(set->startBinds);
  leftBinding = copy(set->leftBinds);
  rightBinding = copy(set->rightBinds);
  upBinding = copy(set->upBinds);
  downBinding = copy(set->downBinds);
}

void PlayerInputObject::updateInputs() {
  if (!mapped) return;
  if (attractTimer > ATTRACTSTART && attractMode) {
    demoStep();
    return;
  }
  jumpDown = jumpPressed = jumpReleased = false;
  for (const auto& m : jumpBinding) {
    if (m->pressed()) jumpDown = true;
    if (m->justPressed()) jumpPressed = true;
    // A chord cleared by the pressed call above still reports its release here, through the mark
    // that call left behind.
    if (m->justReleased()) jumpReleased = true;
  }
  attackDown = attackPressed = false;
  for (const auto& m : attackBinding) {
    if (m->pressed()) attackDown = true;
    if (m->justPressed()) attackPressed = true;
  }
  swapPressed = false;
  for (const auto& m : swapBinding)
    if (m->justPressed()) swapPressed = true;
  startPressed = startDown = false;
  // All justPressed queries run before the pressed ones, so a chord that goes down in this step
  // already sets startDown.
  for (const auto& m : startBinding)
    if (m->justPressed()) startPressed = true;
  for (const auto& m : startBinding)
    if (m->pressed()) startDown = true;
  left = leftPressed = false;
  for (const auto& m : leftBinding) {
    if (m->pressed()) left = true;
    if (m->justPressed()) leftPressed = true;
  }
  right = rightPressed = false;
  for (const auto& m : rightBinding) {
    if (m->pressed()) right = true;
    if (m->justPressed()) rightPressed = true;
  }
  downDown = downPressed = false;
  for (const auto& m : downBinding) {
    if (m->pressed()) downDown = true;
    if (m->justPressed()) downPressed = true;
  }
  upDown = upPressed = false;
  for (const auto& m : upBinding) {
    if (m->pressed()) upDown = true;
    if (m->justPressed()) upPressed = true;
  }
  // Swap and start are not looked at here: pressing only those does not hold back the demo.
  if (attractMode && !(jumpDown || attackDown || left || right || upDown || downDown))
    attractTimer += PmG::elapsed;
  else
    attractTimer = 0;
}

// The held flags carry over from call to call and are toggled by chance, while the edge flags set
// here last one call. Each draw lies between 0 and 100, so a threshold reads as a percentage:
// below 5 toggles jump in about one call out of 20.
void PlayerInputObject::demoStep() {
  // Real input ends the demo (from the next call on).
  const MappingList* lists[] = {&attackBinding, &jumpBinding, &swapBinding, &startBinding,
                                &leftBinding,   &rightBinding, &upBinding,  &downBinding};
  for (const MappingList* list : lists)
    for (const auto& m : *list)
      if (m->pressed()) attractTimer = 0;

  jumpPressed = jumpReleased = false;
  if (draw() < 5) {
    jumpDown = !jumpDown;
    if (jumpDown) jumpPressed = true;
    else jumpReleased = true;
  }
  attackPressed = false;
  if (draw() < 3) {
    attackDown = !attackDown;
    if (attackDown) attackPressed = true;
  }
  swapPressed = false;
  rightPressed = leftPressed = upPressed = downPressed = false;
  // One call in ten picks a direction, half of them right and half left, so about 5% each. Of the
  // other 90%, one in twenty lets go of both, about 4.5% of calls.
  if (draw() < 10) {
    if (draw() < 50) {
      right = rightPressed = true;
      left = false;
    } else {
      left = leftPressed = true;
      right = false;
    }
  } else if (draw() < 5) {
    left = right = false;
  }
  if (draw() < 1) {
    upDown = !upDown;
    if (upDown) upPressed = true;
  }
  if (draw() < 1) {
    downDown = !downDown;
    if (downDown) downPressed = true;
  }
}

int PlayerInputObject::getFidget() {
  int n = 0;
  const int count = GlurbInput::getNumButtons(gamepadID);
  for (int i = 0; i < count; ++i)
    if (GlurbInput::getButton(gamepadID, i)) ++n;
  return n;
}

void PlayerInputObject::enableAttract() {
  attractMode = true;
  attractTimer = 0;
}

// The offset is the idle time in seconds still to pass: 2 sets the timer to 8. With 0 the timer is
// exactly 10, which is not yet above ATTRACTSTART, so one idle updateInputs must add its elapsed
// time before the demo starts.
void PlayerInputObject::activateAttract(double offset) {
  attractMode = true;
  attractTimer = ATTRACTSTART - offset;
}

void PlayerInputObject::disableAttract() {
  attractMode = false;
  attractTimer = 0;
  // Recomputes the flags at once, so that a bound player does not keep directions or buttons the
  // demo was holding.
  updateInputs();
}
