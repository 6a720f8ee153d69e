#pragma once
// ArenaSequence: the last scene (clock 37 s 20 f to 42 s). An arena in the distance and, in front,
// a cliff with two glurbs: the cliff rises while the background sinks a little, one glurb hops,
// then the whole picture slides down off the screen and reveals the title image (in the form of
// the current language) over the tall menu background, with the copyright notice below. It names
// no successor: when it has finished the intro ends.
#include <string>

#include "core/Ref.h"
#include "game/states/AnimSequence.h"
#include "pebblemint/PmSprite.h"

class ArenaSequence : public AnimSequence {
  PM_CLASS(ArenaSequence)
 public:
  static inline const char* const TITLE_BACKGROUND = "assets/ui/Main Menu/tall_background.png";
  static inline const char* const COPYRIGHT = "assets/ui/Zandrel_copyright_2018.png";
  // The title image of a language: the Chinese languages have their own.
  struct Title {
    std::string path;
    double x;
    double y;
    int32_t frameWidth;
    int32_t frameHeight;
  };
  static Title titleFor(const std::string& languageName);

  pm::Ref<PmSprite> _titleBg;
  pm::Ref<PmSprite> _bg;
  pm::Ref<PmSprite> _arena;
  pm::Ref<PmSprite> _dust;
  pm::Ref<PmSprite> _cliff;
  pm::Ref<PmSprite> _kick;
  pm::Ref<PmSprite> _uppercut;
  pm::Ref<PmSprite> _title;
  pm::Ref<PmSprite> _copyright;

  void construct();
  void update(double elapsed) override;
};
