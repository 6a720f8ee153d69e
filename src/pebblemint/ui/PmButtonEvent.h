#pragma once
// PmButtonEvent: one event of an engine button (press, release, highlight, fall back): a callback
// and a sound, either of which may be missing. Firing calls the callback and then plays the sound
// from its beginning (a playing sound restarts). Destroying drops the callback and destroys the
// sound.
#include "core/Callback.h"
#include "core/Object.h"
#include "pebblemint/util/IPmDestroyable.h"

#include "pebblemint/sound/PmSound.h"

class PmButtonEvent : public pm::Object, public IPmDestroyable {
  PM_CLASS(PmButtonEvent)
 public:
  pm::Callback<void()> callback;
  pm::Ref<PmSound> sound;

  void construct(const pm::Callback<void()>& callback = nullptr, const pm::Ref<PmSound>& sound = nullptr);
  void fire();
  void destroy() override;
};
