// Checks the glurb roster (assets/characters/characters.xml) against the rest of the tree: every
// entry names a known attack script and jump script and gives each argument those scripts read with
// the right type; its sprite sheet, ghost sheet and sounds are files of the manifest; the sheet's
// grid is the entry's frame size and every frame an animation plays lies on the sheet and shows
// something; the character select order names roster entries; and, once the attack definitions
// exist, every definition an argument names is defined.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "../common/Manifest.h"

namespace content {

class RosterCheck {
 public:
  RosterCheck(const Manifest& manifest, std::string tree, const std::set<std::string>& pending)
      : _manifest(manifest), _tree(std::move(tree)), _pending(pending) {}

  // Appends one line per fault to `faults`; does nothing when the manifest has no roster.
  void run(std::vector<std::string>& faults);

 private:
  const Manifest& _manifest;
  std::string _tree;
  const std::set<std::string>& _pending;
};

}  // namespace content
