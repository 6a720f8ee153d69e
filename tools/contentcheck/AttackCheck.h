// Checks the attack definitions (assets/attacks/attacks.xml) against the rest of the tree: every
// definition has a unique name, a sheet of the manifest cut into whole square frames of its
// spriteWidth, frames that lie on the sheet and show something, a positive speed, lifetime and hit
// box, and attributes the loader reads with values it accepts; every event is one the loader builds,
// with its attributes, names a defined attack or a sound of the tree, and stays within the spawning
// limits (12 attacks, 30 particles of sizes 0 to 4 per event, nothing spawned from tick events).
#pragma once

#include <set>
#include <string>
#include <vector>

#include "../common/Manifest.h"

namespace content {

class AttackCheck {
 public:
  AttackCheck(const Manifest& manifest, std::string tree, const std::set<std::string>& pending)
      : _manifest(manifest), _tree(std::move(tree)), _pending(pending) {}

  // Appends one line per fault to `faults`; does nothing when the manifest has no attack definitions.
  void run(std::vector<std::string>& faults);

 private:
  const Manifest& _manifest;
  std::string _tree;
  const std::set<std::string>& _pending;
};

}  // namespace content
