#pragma once
// LocalizedSprite: a sprite showing the current language's copy of a picture with lettering, from
// "assets/localized/<language folder>/<file>". The language is fixed when it is made.
#include <cstdint>
#include <string>

#include "pebblemint/PmSprite.h"

class LocalizedSprite : public PmSprite {
  PM_CLASS(LocalizedSprite)
 public:
  // frameWidth 0: one still picture; otherwise an animation strip of frameWidth x frameHeight.
  // centre: (x, y) becomes the centre of the picture.
  void construct(double x = 0, double y = 0, const std::string& file = "", bool centre = false,
                 int32_t frameWidth = 0, int32_t frameHeight = 0);
  // The path of the file in the current language's folder.
  static std::string pathFor(const std::string& file);
};
