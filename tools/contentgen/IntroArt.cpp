// Recipes of the intro's pictures (`intro-art picture=NAME`). The nineteen scenes tell one story:
// a little sun wakes in the dark and flies to Rivid, the glurbs' world; on Rivid the glurbs of the
// jungle, the castle, the elements, the meadows, the desert, the sky and the sea get word of the
// arena (the comic page), and each in its own way (a slam, a bow, a leap, a teleport, a spell, a
// blast, a flight, a heist) sets out for it, until two glurbs stand on the cliff above the arena
// and the picture drops away to the title. The studio's card and pixel logo open it. No picture
// carries words, except the studio's name in its logo.
//
// The scenes live in IntroScenes*.cpp; this file holds the recipe and the studio's pictures.
#include <cmath>
#include <map>
#include <stdexcept>

#include "Generator.h"
#include "IntroArt.h"
#include "IntroKit.h"

namespace content {

namespace intro {

std::map<std::string, Picture>& pictures() {
  static std::map<std::string, Picture> p;
  return p;
}

}  // namespace intro

namespace {

// intro-art picture=NAME size=WxH [frame=WxH frames=N]: the picture's drawing gets the image size
// and, for sheets, the frame size and the number of frames to draw.
void introArt(const ManifestEntry& e, Generator& g) {
  std::string name = e.get("picture");
  auto it = intro::pictures().find(name);
  if (it == intro::pictures().end()) throw std::runtime_error("no intro picture " + name);
  intro::SheetSize s;
  if (!e.getSize("size", s.w, s.h)) throw std::runtime_error("needs size=");
  s.fw = s.w, s.fh = s.h;
  e.getSize("frame", s.fw, s.fh);
  s.frames = e.getInt("frames", (s.w / s.fw) * (s.h / s.fh));
  g.writeImage(e, it->second(s));
}

}  // namespace

void registerIntroArt() {
  intro::registerStudioPictures();
  intro::registerSunJungle();
  intro::registerCastle();
  intro::registerJourney();
  intro::registerFinale();
  Generator::recipes()["intro-art"] = introArt;
}

}  // namespace content
