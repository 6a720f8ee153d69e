#pragma once
// PmSubState: an overlay screen opened on top of a state (its parent) with a full-screen
// background fill of its own colour. create() runs at its first opening; openCallback at every
// opening, closeCallback at every closing or replacement.
#include <cstdint>

#include "core/Callback.h"
#include "pebblemint/PmState.h"

class PmBGSprite;

class PmSubState : public PmState {
  PM_CLASS(PmSubState)
 public:
  pm::Callback<void()> openCallback;
  pm::Callback<void()> closeCallback;
  pm::Ref<PmBGSprite> _bgSprite;
  // The state that opened it (set at each opening); not owning: the parent owns the substate.
  PmState* _parentState = nullptr;
  uint32_t _bgColor = 0;
  bool _created = false;

  // An absent colour is 0 (fully transparent).
  void construct(uint32_t bgColor = 0);

  void destroy() override;
  void draw() override;
  uint32_t get_bgColor() override { return _bgColor; }
  // Writes the colour into the background fill's pixel and stores it.
  uint32_t set_bgColor(uint32_t color) override;
  // Asks the parent to close this substate when it is the parent's open one.
  void close();
};
