// Checks the stage folders (assets/levels/<name>/) of the tree: every manifest entry marked
// `stage-file=xml` (a level.xml) or `stage-file=packed` (a level.vpx) is read as the game reads it and
// checked for what a match, the stage select, the attract demo and the credits rely on:
// - the packed container's lengths, and the stage text as XML with `localizations`, `music` (a
//   loop point) and `level`;
// - a name and a flavour text in each of the ten languages, the names equal to the stage's row of
//   the translation table;
// - every file the stage names (images, sprite sheets, sounds) is a file of the manifest in the
//   stage's folder; frames an animation plays lie on its sheet; slot icons and particle variants
//   fit their sheets;
// - a backdrop covering the whole view (340 x 200 from (-10, -10)) and an icon of two 50 x 30
//   frames;
// - the music: an Ogg Vorbis file of 60 to 120 s whose end runs on into its loop point without a
//   click;
// and over all stages: the twelve folders the game names, exactly one stage named
// "Country Glurb Station" in English whose music lasts at least 65 s.
#pragma once

#include <string>
#include <vector>

#include "../common/Manifest.h"

namespace content {

class StageCheck {
 public:
  StageCheck(const Manifest& manifest, std::string tree) : _manifest(manifest), _tree(std::move(tree)) {}

  // Appends one line per fault to `faults`; does nothing when the manifest lists no stage.
  void run(std::vector<std::string>& faults);

 private:
  const Manifest& _manifest;
  std::string _tree;
};

}  // namespace content
