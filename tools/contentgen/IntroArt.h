// The intro's pictures: a table of named drawings that the `intro-art` recipe looks up. Each scene
// file registers the pictures of its scenes.
#pragma once

#include <functional>
#include <map>
#include <string>

#include "../common/Image.h"

namespace content::intro {

// What the manifest asks of a picture: its size, its frame size (the whole image when it is no
// sheet) and the number of frames to draw.
struct SheetSize {
  int w = 0, h = 0, fw = 0, fh = 0, frames = 1;
  int cols() const { return w / fw; }
  int rows() const { return h / fh; }
};

using Picture = std::function<Image(const SheetSize&)>;
std::map<std::string, Picture>& pictures();

void registerStudioPictures();  // the presented-by card and the studio's pixel logo
void registerSunJungle();       // the sun, the jungle and the comic page
void registerCastle();          // the king and the knight, the elements, the jumps, the teleport
void registerJourney();         // imp and angel, yee-haw, the wizards, the parade, rainbow, beam, bomb
void registerFinale();          // the neon stills, wing and wave, the thief, the arena

}  // namespace content::intro
