// Checks the attack definitions (assets/attacks/attacks.xml) against the rest of the tree: every
// definition has a unique name, a sheet of the manifest cut into whole square frames of its
// spriteWidth, frames that lie on the sheet and show something, a positive speed, lifetime and hit
// box, and attributes the loader reads with values it accepts; every event is one the loader builds,
// with its attributes, names a defined attack or a sound of the tree, and stays within the spawning
// limits (12 attacks, 30 particles of sizes 0 to 4 per event, nothing spawned from tick events).
#pragma once

#include "TreeCheck.h"

namespace content {

class AttackCheck : public TreeCheck {
 public:
  using TreeCheck::TreeCheck;
  void run(std::vector<std::string>& faults) override;
};

}  // namespace content
