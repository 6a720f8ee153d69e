/*
 * Finds a picture in the current language's folder, loads it as a still or an animation, and
 * centres it if asked. The translation table must be loaded first, since it supplies the folder
 * name.
 */
#include "game/glurbUI/LocalizedSprite.h"

#include "game/glurbUI/LocalizationStrings.h"

PM_CLASS_DEF(LocalizedSprite, PmSprite, "glurbUI.LocalizedSprite")

std::string LocalizedSprite::pathFor(const std::string& file) {
  return "assets/localized/" + LocalizationStrings::getTranslation("Folder_name") + "/" + file;
}

void LocalizedSprite::construct(double x, double y, const std::string& file, bool centre, int32_t frameWidth,
                                int32_t frameHeight) {
  PmSprite::construct(x, y);
  const std::string path = pathFor(file);
  if (frameWidth != 0) loadGraphic(pm::Dynamic(path), true, frameWidth, frameHeight);
  else loadGraphic(pm::Dynamic(path));
  update(0);
  draw();
  // Comes after loading because it needs the frame size: a 60 x 20 frame at (100, 50) moves to
  // (70, 40).
  if (centre) setPosition(this->x - this->frameWidth * 0.5, this->y - this->frameHeight * 0.5);
}
