// Checks the glurb roster (assets/characters/characters.xml) against the rest of the tree: every
// entry names a known attack script and jump script and gives each argument those scripts read with
// the right type; its sprite sheet, ghost sheet and sounds are files of the manifest; the sheet's
// grid is the entry's frame size and every frame an animation plays lies on the sheet and shows
// something; the character select order names roster entries; and, once the attack definitions
// exist, every definition an argument names is defined.
#pragma once

#include "TreeCheck.h"

namespace content {

class RosterCheck : public TreeCheck {
 public:
  using TreeCheck::TreeCheck;
  void run(std::vector<std::string>& faults) override;
};

}  // namespace content
