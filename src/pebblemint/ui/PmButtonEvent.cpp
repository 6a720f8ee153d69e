/*
 * Keeps a button event's two reactions together and runs them in a fixed order.
 */
#include "pebblemint/ui/PmButtonEvent.h"

#include "pebblemint/sound/PmSound.h"

PM_CLASS_DEF(PmButtonEvent, pm::Object, "pebblemint.ui.PmButtonEvent")

void PmButtonEvent::construct(const pm::Callback<void()>& callback, const pm::Ref<PmSound>& sound) {
  pm::Object::construct();
  this->callback = callback;
  this->sound = sound;
}

void PmButtonEvent::fire() {
  auto guard = pm::self(this);
  if (callback) {
    // Calls a copy, since the callback may destroy this event and so clear the field while it is
    // still running.
    pm::Callback<void()> c = callback;
    c();
  }
  if (sound) sound->play(true);
}

void PmButtonEvent::destroy() {
  callback = nullptr;
  if (sound) sound->destroy();
  sound = nullptr;
}
