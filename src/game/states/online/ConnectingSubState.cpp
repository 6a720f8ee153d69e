/*
 * Lays the looping strip over the popover window on create, and lets go of it after the base class
 * has torn the popover down.
 */
#include "game/states/online/ConnectingSubState.h"

#include <vector>

PM_CLASS_DEF(ConnectingSubState, GlurbPopover, "substates.ConnectingSubState")

void ConnectingSubState::create() {
  GlurbPopover::create();
  _teleSprite = pm::make<PmSprite>(104, 80);
  _teleSprite->loadGraphic(pm::Dynamic(std::string(STRIP)), true, 112, 16);
  std::vector<int32_t> frames;
  // Indices 0 to 65, in strip order.
  for (int32_t i = 0; i < FRAMES; ++i) frames.push_back(i);
  _teleSprite->animation->add("connecting", frames, 30, true);
  _teleSprite->animation->play("connecting");
  add(_teleSprite);
}

void ConnectingSubState::destroy() {
  GlurbPopover::destroy();
  _teleSprite = nullptr;
}
