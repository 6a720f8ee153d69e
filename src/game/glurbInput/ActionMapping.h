#pragma once
// ActionMapping: ties one physical input to one action of a player and answers, for the current
// step, whether that input is held, went down or went up. Five kinds: ButtonMapping (a pad
// button), AxisMapping (one half of a pad axis), KeyMapping (a keyboard key), HatMapping (a hat
// direction) and MultiButtonMapping (a chord of pad buttons).
//
// The mappings of a binding set are templates nobody queries; every player queries its own
// clones, each given the player's native pad id (setPadID) or an engine gamepad object (setPad).
// A clone has the template's settings and fresh state.
#include <string>

#include "core/Object.h"
#include "core/Ref.h"

class ActionMapping : public pm::Object {
  PM_CLASS(ActionMapping)
 public:
  virtual bool justPressed() = 0;
  virtual bool pressed() = 0;
  virtual bool justReleased() = 0;
  // An engine gamepad object (no query reads it).
  virtual void setPad(const pm::Ref<pm::Object>& gamepad) = 0;
  // The native pad id whose state the queries read.
  virtual void setPadID(int id) = 0;
  virtual pm::Ref<ActionMapping> clone() = 0;
  // The kind's word, as the binding file's `type` attribute writes it.
  virtual std::string getType() = 0;
  // The short label the binding editor shows.
  std::string toString() override = 0;
  // Whether `other` is a mapping of the same kind for the same input (pads and state not compared).
  virtual bool equal(ActionMapping* other) = 0;
};
