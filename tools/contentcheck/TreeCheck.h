// The common frame of the checks that read files of the tree against the manifest (the roster, the
// attack definitions): the manifest, the tree's folder and the paths still pending; each check
// appends one line per fault.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "../common/Manifest.h"

namespace content {

class TreeCheck {
 public:
  TreeCheck(const Manifest& manifest, std::string tree, const std::set<std::string>& pending)
      : _manifest(manifest), _tree(std::move(tree)), _pending(pending) {}
  virtual ~TreeCheck() = default;

  // Appends one line per fault to `faults`; does nothing when the manifest lacks the checked file.
  virtual void run(std::vector<std::string>& faults) = 0;

 protected:
  const Manifest& _manifest;
  std::string _tree;
  const std::set<std::string>& _pending;
};

}  // namespace content
