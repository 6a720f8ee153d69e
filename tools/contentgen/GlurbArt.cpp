// Recipes of the glurbs. A glurb sheet is drawn from its roster entry: every frame an animation of
// the entry plays is drawn in that animation's pose (a walk frame hops, a land frame squashes, an
// attack frame shows the glurb's own move), so the sheet always matches the roster's frame lists.
// The same looks, drawn as portraits, make the select screen's icon sheets. Also here: the ghosts,
// the stun stars, the invincibility bubbles, the particles and the score icons.
#include <pugixml.hpp>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <stdexcept>

#include "../common/Draw.h"
#include "AttackArt.h"
#include "GlurbLooks.h"
#include "Generator.h"

namespace content {

namespace glurb {

Argb mix(Argb a, Argb b, double t) {
  auto ch = [&](int s) { return int(std::lround(((a >> s) & 255) * (1 - t) + ((b >> s) & 255) * t)); };
  return opaque(uint32_t(ch(16) << 16 | ch(8) << 8 | ch(0)));
}

pal::Ramp rampOf(uint32_t rgb) {
  Argb base = opaque(rgb);
  return {mix(base, pal::ink, 0.4), base, mix(base, pal::white, 0.5)};
}

int unitOf(const Box& b) {
  return std::max(1, int(std::lround(b.h / 9.0)));
}

double Pose::strike() const {
  // 0 during the wind-up (the first quarter of the frames), 1 at the blow, falling back to 0.5.
  if (count <= 1) return 1;
  double t = double(phase) / (count - 1);
  if (t < 0.25) return 0;
  if (t < 0.75) return 1;
  return 0.6;
}

// The body's outline shape, drawn into its own layer (base colour only; shading follows).
void bodyShape(Image& layer, const Box& b, Shape shape, Argb c) {
  switch (shape) {
    case Shape::Round: {
      draw::fillEllipse(layer, b.x + 1, b.y + 1, b.w - 2, b.h - 2, c);
      int flat = std::max(1, (b.h - 2) / 5);
      draw::fillRect(layer, b.x + 2 + (b.w - 2) / 6, b.y + b.h - 1 - flat, (b.w - 2) - 2 * ((b.w - 2) / 6) - 2, flat,
                     c);
      break;
    }
    case Shape::Rocky: {
      double x0 = b.x + 1, y0 = b.y + 1, w = b.w - 2, h = b.h - 2;
      draw::fillPolygon(layer,
                        {{x0 + w * 0.22, y0},
                         {x0 + w * 0.7, y0 + h * 0.05},
                         {x0 + w, y0 + h * 0.42},
                         {x0 + w, y0 + h},
                         {x0, y0 + h},
                         {x0, y0 + h * 0.35}},
                        c);
      break;
    }
    case Shape::Drop: {
      draw::fillEllipse(layer, b.x + 1, b.y + 1 + b.h / 4, b.w - 2, b.h - 2 - b.h / 4, c);
      int flat = std::max(1, (b.h - 2) / 5);
      draw::fillRect(layer, b.x + 2 + (b.w - 2) / 6, b.y + b.h - 1 - flat, (b.w - 2) - 2 * ((b.w - 2) / 6) - 2, flat,
                     c);
      double cx = b.x + b.w / 2.0;
      draw::fillPolygon(layer, {{cx - 0.5, b.y + 1.0}, {cx + b.w * 0.3, b.y + 1 + b.h * 0.5}, {cx - b.w * 0.3 - 1, b.y + 1 + b.h * 0.5}}, c);
      break;
    }
  }
}

namespace {

// The frame a pose gives: how the body box stretches and moves, and how the eyes look.
void applyPose(Frame& f) {
  const Pose& p = f.pose;
  Box& b = f.body;
  int u = f.u;
  auto stretch = [&](int dw, int dh) {  // keeps the bottom and the centre
    int cx2 = 2 * b.x + b.w, bottom = b.y + b.h;
    b.w = std::max(4, b.w + dw);
    b.h = std::max(3, b.h + dh);
    b.x = (cx2 - b.w) / 2;
    b.y = bottom - b.h;
  };
  auto lift = [&](int dy) { b.y -= dy; };
  if (p.anim == "stand") {
    if (p.phase % 2 == 1) stretch(u, -u);
  } else if (p.anim == "dance") {
    int k = p.phase % 4;
    bool mirror = p.phase >= 4;
    if (k == 1 || k == 3) {
      stretch(2 * u, -u);
      f.eyes = Eyes::Happy;
    } else if (k == 2) {
      stretch(-u, u);
      lift(u);
      b.x += mirror ? -u : u;
      f.hands = Hands::Up;
      f.eyes = Eyes::Happy;
    }
  } else if (p.anim == "walk") {
    int k = p.phase % 4;
    if (k == 0 || k == 2) stretch(u, -u);
    if (k == 1) lift(u);
    if (k == 3) stretch(-u, u), lift(u);
    f.feet = k;
  } else if (p.anim == "skid") {
    stretch(2 * u, -u);
    b.x -= u;
    f.eyes = Eyes::Squint;
    f.dust = Dust::Front;
  } else if (p.anim == "leap") {
    stretch(-2 * u, 2 * u);
    f.eyes = Eyes::Open;
    f.lookY = -1;
  } else if (p.anim == "rise") {
    stretch(-u, u);
    f.lookY = -1;
    f.airborne = true;
  } else if (p.anim == "fall") {
    stretch(u, 0);
    f.lookY = 1;
    f.hands = Hands::Up;
    f.airborne = true;
  } else if (p.anim == "freefall") {
    stretch(2 * u, -u);
    lift(u);
    f.eyes = Eyes::Wide;
    f.hands = Hands::Up;
    f.airborne = true;
  } else if (p.anim == "land") {
    stretch(3 * u, -2 * u);
    f.eyes = Eyes::Closed;
    f.dust = Dust::Both;
  } else if (p.anim == "attack") {
    double s = p.strike();
    if (s == 0) {
      stretch(u, -u);
      b.x -= u;
      f.eyes = Eyes::Squint;
    } else if (s == 1) {
      stretch(u, 0);
      b.x += u;
      f.eyes = Eyes::Fierce;
    } else {
      f.eyes = Eyes::Fierce;
    }
  } else if (p.anim == "hurt") {
    stretch(-u, u);
    b.x -= u;
    f.eyes = Eyes::Hurt;
    f.flash = true;
  } else if (p.anim == "squish") {
    int h = std::max(3, b.h / 2 + (p.phase % 2));
    stretch(4 * u - 2 * (p.phase % 2), h - b.h);
    f.eyes = Eyes::Hurt;
  } else if (p.anim == "ledge") {
    // Teetering on the edge of a platform: leaning out over it, arms whirling, looking down.
    stretch(-u, u);
    b.x += u;
    f.hands = Hands::Ledge;
    f.eyes = Eyes::Wide;
    f.lookY = 1;
  } else if (p.anim == "utility") {
    stretch(4 * u, -(b.h - std::max(3, b.h / 3)));
    f.eyes = Eyes::Closed;
  }
}

void drawEyes(Image& img, const Frame& f, const Look& look) {
  const Box& b = f.body;
  int u = f.u;
  int cy = b.y + eyeRow(b) + look.eyeDrop * u;
  int cx = b.x + b.w / 2 + std::max(1, b.w / 8) + look.eyeShift * u;  // they face right
  int gap = std::max(3, b.w * 3 / 10);
  Argb ink = look.lightEyes ? pal::white : pal::ink;
  int eh = u >= 2 ? 3 * u / 2 + 1 : 2;  // eye height
  int ew = u >= 2 ? u : 1;
  for (int side : {-1, 1}) {
    int ex = cx + (side < 0 ? -gap / 2 - ew + 1 : gap / 2), ey = cy - eh / 2;
    switch (f.eyes) {
      case Eyes::Open:
      case Eyes::Wide: {
        int wx = f.eyes == Eyes::Wide ? 1 : 0;
        if (u >= 2) {
          draw::fillRect(img, ex - wx, ey - wx, ew + 2 * wx + 1, eh + 2 * wx, pal::white);
          draw::fillRect(img, ex + (f.lookX > 0 ? 1 : 0), ey + 1 + f.lookY, ew, eh - 1, pal::ink);
        } else {
          draw::fillRect(img, ex, ey + (f.lookY > 0 ? 1 : 0) - (f.lookY < 0 ? 1 : 0), ew, eh + wx, ink);
        }
        break;
      }
      case Eyes::Blink:
      case Eyes::Closed:
        draw::fillRect(img, ex - (u >= 2 ? 1 : 0), ey + eh - 1, ew + (u >= 2 ? 2 : 0), 1, ink);
        break;
      case Eyes::Happy:  // ^ ^
        img.set(ex, ey, ink);
        img.set(ex - 1, ey + 1, ink);
        img.set(ex + 1, ey + 1, ink);
        if (u >= 2) img.set(ex - 2, ey + 2, ink), img.set(ex + 2, ey + 2, ink);
        break;
      case Eyes::Squint:  // > <
        img.set(ex + (side < 0 ? -1 : 1), ey, ink);
        img.set(ex, ey + 1, ink);
        img.set(ex + (side < 0 ? -1 : 1), ey + 2, ink);
        break;
      case Eyes::Hurt:  // x x
        img.set(ex - 1, ey, ink), img.set(ex + 1, ey, ink), img.set(ex, ey + 1, ink);
        img.set(ex - 1, ey + 2, ink), img.set(ex + 1, ey + 2, ink);
        break;
      case Eyes::Fierce:  // eye with a slanted brow over it
        draw::fillRect(img, ex, ey + 1, ew, eh - 1 + (u >= 2 ? 0 : 1) - (u >= 2 ? 0 : 1), ink);
        if (u >= 2) draw::fillRect(img, ex, ey, ew + 1, eh, pal::white), draw::fillRect(img, ex + 1, ey + 1, ew, eh - 1, pal::ink);
        img.set(ex + (side < 0 ? -1 : ew), ey - 1, ink);
        img.set(ex + (side < 0 ? 0 : ew - 1), ey - 1 + (side < 0 ? 1 : 0), ink);
        break;
    }
  }
}

// The little hands and feet every glurb shows in some poses.
void drawLimbs(Image& layer, const Frame& f, const pal::Ramp& r) {
  const Box& b = f.body;
  int u = f.u, hs = u >= 2 ? 3 : 2;
  if (f.hands == Hands::Up) {
    draw::fillRect(layer, b.x - hs / 2, b.y + b.h / 3 - hs, hs, hs, r.base);
    draw::fillRect(layer, b.x + b.w - hs + hs / 2, b.y + b.h / 3 - hs, hs, hs, r.base);
  } else if (f.hands == Hands::Ledge) {
    // One hand flung up, the other down, swapping every frame.
    bool swap = f.pose.phase % 2 == 1;
    int upY = b.y + b.h / 3 - hs - u, downY = b.y + b.h / 2 + u;
    draw::fillRect(layer, b.x - hs / 2, swap ? downY : upY, hs, hs, r.base);
    draw::fillRect(layer, b.x + b.w - hs + hs / 2, swap ? upY : downY, hs, hs, r.base);
  }
  if (f.feet >= 0 && !f.airborne) {
    int fy = b.y + b.h - 1;
    int k = f.feet;
    int shift = (k == 1) ? u : (k == 3 ? -u : 0);
    draw::fillRect(layer, b.x + b.w / 4 + shift, fy, hs, 1, r.dark);
    draw::fillRect(layer, b.x + b.w * 3 / 4 - hs - shift, fy, hs, 1, r.dark);
  }
}

void drawDust(Image& img, const Frame& f) {
  if (f.dust == Dust::None) return;
  const Box& b = f.body;
  int bottom = b.y + b.h - 1, u = f.u;
  Argb puff = 0xE0E9E4FF, edge = 0xC0C9C6D8;
  auto cloud = [&](int x) {
    draw::fillEllipse(img, x, bottom - 2 * u, 3 * u, 3 * u, edge);
    draw::fillEllipse(img, x + u / 2, bottom - 2 * u, 2 * u, 2 * u, puff);
  };
  if (f.dust == Dust::Front || f.dust == Dust::Both) cloud(b.x + b.w - u);
  if (f.dust == Dust::Both) cloud(b.x - 2 * u);
}

}  // namespace

// Draws one glurb into `img` in the given pose, standing on the body box `rest`.
void drawGlurb(Image& img, const Look& look, const Box& rest, const Pose& pose, bool portrait) {
  Frame f{rest, rest, pose, unitOf(rest)};
  if (!portrait) applyPose(f);
  f.portrait = portrait;
  if (f.eyes == Eyes::Open) f.eyes = look.restEyes;
  pal::Ramp r = rampOf(look.colour);
  if (f.flash) r = {r.base, r.light, pal::white};

  Image back(img.width(), img.height());
  if (look.back) look.back(f, back, r);
  draw::outline(back, pal::ink);
  img.draw(back, 0, 0);

  Image body(img.width(), img.height());
  bodyShape(body, f.body, look.shape, r.base);
  drawLimbs(body, f, r);
  draw::shade(body, r.dark, r.light);
  Image mask = body;  // the body's own pixels, before marks and outline
  if (look.marks) {
    Image marks(img.width(), img.height());
    look.marks(f, marks, r);
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x)
        if (alphaOf(marks.get(x, y)) && alphaOf(mask.get(x, y))) body.set(x, y, marks.get(x, y));
  }
  // Shine.
  int sx = f.body.x + 1 + (f.body.w - 2) / 4, sy = f.body.y + 1 + (f.body.h - 2) / 4;
  if (look.shine && alphaOf(mask.get(sx, sy))) {
    body.set(sx, sy, pal::white);
    if (f.body.w >= 16 && alphaOf(mask.get(sx + 1, sy))) body.set(sx + 1, sy, pal::white);
  }
  draw::outline(body, pal::ink);
  if (look.face) look.face(f, body, r);
  if (!look.noEyes) drawEyes(body, f, look);
  img.draw(body, 0, 0);

  Image front(img.width(), img.height());
  if (look.front) look.front(f, front, r);
  draw::outline(front, pal::ink);
  img.draw(front, 0, 0);

  if (pose.anim == "attack" && look.attack) {
    Image fx(img.width(), img.height());
    look.attack(f, fx, r);
    draw::outline(fx, pal::ink);
    img.draw(fx, 0, 0);
  }
  drawDust(img, f);
}

}  // namespace glurb

namespace {

using namespace glurb;

// The roster entry of a glurb: frame size, hit box and animation lists.
struct RosterEntry {
  int frameW = 14, frameH = 14, boxX = 2, boxY = 2, boxW = 10, boxH = 10;
  std::string family;
  std::vector<std::pair<std::string, std::vector<int>>> animations;  // in file order
};

std::map<std::string, RosterEntry> readRoster(const std::string& path) {
  pugi::xml_document doc;
  auto res = doc.load_file(path.c_str());
  if (!res) throw std::runtime_error(path + ": " + res.description());
  std::map<std::string, RosterEntry> out;
  for (pugi::xml_node c : doc.child("characters").children("character")) {
    RosterEntry e;
    e.frameW = c.attribute("spriteWidth").as_int(14);
    e.frameH = c.attribute("spriteHeight").as_int(14);
    e.boxX = c.attribute("offsetX").as_int(2);
    e.boxY = c.attribute("offsetY").as_int(2);
    e.boxW = c.attribute("width").as_int(10);
    e.boxH = c.attribute("height").as_int(10);
    e.family = c.attribute("family").value();
    for (pugi::xml_node a : c.children("animation")) {
      std::vector<int> frames;
      for (pugi::xml_node fr : a.children("frame")) frames.push_back(fr.attribute("id").as_int());
      e.animations.push_back({a.attribute("id").value(), frames});
    }
    out[c.attribute("name").value()] = e;
  }
  return out;
}

const RosterEntry& rosterEntry(const ManifestEntry& e, Generator& g, const std::string& name) {
  static std::map<std::string, std::map<std::string, RosterEntry>> cache;
  std::string path = g.sourcePath(e.get("roster", "content/characters/characters.xml"));
  auto it = cache.find(path);
  if (it == cache.end()) it = cache.emplace(path, readRoster(path)).first;
  auto r = it->second.find(name);
  if (r == it->second.end()) throw std::runtime_error("the roster has no glurb " + name);
  return r->second;
}

// The body box of a glurb standing in its frame: from its hit box, with the look's proportions.
Box standingBox(const RosterEntry& r, const Look& look) {
  bool small = r.family == "basic" || r.family == "hat";
  int w = int(std::lround((r.boxW + 2) * look.widthShare)) - (small ? 1 : 0);
  int h = r.boxH + 2 + look.extraHeight + (small ? 1 : 0);
  int cx2 = 2 * r.boxX + r.boxW;  // twice the hit box centre
  return {(cx2 - w) / 2 + look.shiftX, r.frameH - h, w, h};
}

// Which pose each frame of the sheet shows: the first animation (in the order below) that plays it.
std::map<int, Pose> framePoses(const RosterEntry& r) {
  static const char* order[] = {"stand", "walk", "attack", "hurt", "squish", "ledge", "land", "leap",
                                "rise", "fall", "freefall", "skid", "utility", "dance"};
  std::map<int, Pose> poses;
  for (const char* id : order)
    for (const auto& [name, frames] : r.animations)
      if (name == id)
        for (size_t k = 0; k < frames.size(); ++k)
          if (!poses.count(frames[k])) poses[frames[k]] = Pose{name, int(k), int(frames.size())};
  return poses;
}

void glurbSheet(const ManifestEntry& e, Generator& g) {
  std::string name = e.get("glurb");
  const RosterEntry& r = rosterEntry(e, g, name);
  const Look& look = lookOf(name);
  int w, h, fw, fh;
  if (!e.getSize("size", w, h) || !e.getSize("frame", fw, fh)) throw std::runtime_error("needs size= and frame=");
  if (fw != r.frameW || fh != r.frameH)
    throw std::runtime_error("frame= differs from the roster's " + std::to_string(r.frameW) + "x" +
                             std::to_string(r.frameH));
  int cols = w / fw, cells = cols * (h / fh);
  auto poses = framePoses(r);
  Box rest = standingBox(r, look);
  Image img(w, h);
  // Cells an attack plays from this sheet (the Knight's lance charge) hold that attack's frames.
  std::vector<int> played;
  for (const auto& kv : poses) played.push_back(kv.first);
  Image attacks(w, h);
  attackart::drawSheetCells(attacks, e.path, fw, g.sourcePath(e.get("attacks", "content/attacks/attacks.xml")), played);
  img.draw(attacks, 0, 0);
  for (int k = 0; k < cells; ++k) {
    bool attackCell = false;
    for (int y = 0; y < fh && !attackCell; ++y)
      for (int x = 0; x < fw && !attackCell; ++x) attackCell = alphaOf(attacks.get((k % cols) * fw + x, (k / cols) * fh + y)) != 0;
    if (attackCell) continue;
    // Cells no animation plays hold the standing glurb, so the whole grid shows something.
    auto it = poses.find(k);
    Pose pose = it == poses.end() ? Pose{"stand", 0, 1} : it->second;
    pose.frame = k;
    Image frame(fw, fh);
    drawGlurb(frame, look, rest, pose, false);
    img.draw(frame, (k % cols) * fw, (k / cols) * fh);
  }
  for (const auto& [k, p] : poses)
    if (k >= cells) throw std::runtime_error("animation " + p.anim + " plays frame " + std::to_string(k) + " of " +
                                             std::to_string(cells));
  g.writeImage(e, img);
}

// The big picture of a glurb for the mode select screen: the glurb striking its attack pose at
// about twice its sprite's size, on a soft shadow, with a few sparkles of its colour; drawn at
// `scale` times fewer pixels and scaled up, so its pixels match the chunky menu art.
// glurb=NAME, size=WxH, scale=N (default 2).
void glurbBig(const ManifestEntry& e, Generator& g) {
  std::string name = e.get("glurb");
  const RosterEntry& r = rosterEntry(e, g, name);
  const Look& look = lookOf(name);
  int w, h;
  if (!e.getSize("size", w, h)) throw std::runtime_error("needs size=");
  int scale = e.getInt("scale", 2);
  if (scale < 1 || w % scale || h % scale) throw std::runtime_error("size= must be a multiple of scale=");
  int cw = w / scale, ch = h / scale;
  Box rest = standingBox(r, look);
  // The body's height on the canvas, by family: the king size glurbs stand half again as tall.
  int bodyH = r.family == "king size" ? 30 : r.family == "winged" ? 19 : r.family == "hat" ? 19 : 22;
  double f = double(bodyH) / rest.h;
  int bw = std::max(6, int(std::lround(rest.w * f))), bh = bodyH;
  int ground = ch - 5;
  Box box{(cw - bw) / 2, ground - bh, bw, bh};
  Image canvas(cw, ch);
  // A soft shadow on the ground.
  Image shadow(cw, ch);
  draw::fillEllipse(shadow, box.x - 3, ground - 2, bw + 6, 5, 0x50000000u | (pal::ink & 0xFFFFFFu));
  canvas.draw(shadow, 0, 0);
  Image body(cw, ch);
  drawGlurb(body, look, box, Pose{"attack", 2, 4}, false);
  canvas.draw(body, 0, 0);
  // Sparkles in the glurb's colour around it.
  pal::Ramp ramp = rampOf(look.colour);
  const int sx[3] = {box.x - 5, box.x + bw + 4, box.x + bw / 3}, sy[3] = {box.y + bh / 3, box.y + 2, box.y - 8};
  for (int k = 0; k < 3; ++k) {
    if (!canvas.contains(sx[k], sy[k])) continue;
    int len = k == 2 ? 1 : 2;
    draw::line(canvas, sx[k] - len, sy[k], sx[k] + len, sy[k], ramp.light);
    draw::line(canvas, sx[k], sy[k] - len, sx[k], sy[k] + len, ramp.light);
    canvas.set(sx[k], sy[k], pal::white);
  }
  g.writeImage(e, canvas.scaled(scale));
}

// Portrait icons of the whole roster, one cell per roster index: icon=grid|dot.
void glurbIcons(const ManifestEntry& e, Generator& g) {
  int w, h, fw, fh;
  if (!e.getSize("size", w, h) || !e.getSize("frame", fw, fh)) throw std::runtime_error("needs size= and frame=");
  std::string path = g.sourcePath(e.get("roster", "content/characters/characters.xml"));
  pugi::xml_document doc;
  if (!doc.load_file(path.c_str())) throw std::runtime_error("cannot read " + path);
  std::vector<std::string> names;
  for (pugi::xml_node c : doc.child("characters").children("character")) names.push_back(c.attribute("name").value());
  Image img(w, h);
  int cols = w / fw;
  if (int(names.size()) > cols * (h / fh)) throw std::runtime_error("the grid holds fewer cells than the roster");
  std::string style = e.get("style", "portrait");
  for (size_t k = 0; k < names.size(); ++k) {
    const Look& look = lookOf(names[k]);
    Image cell(fw, fh);
    if (style == "dot") {
      drawDot(cell, look);
    } else {
      // A portrait: the body a little over half the cell wide, standing on its bottom.
      const RosterEntry& r = rosterEntry(e, g, names[k]);
      bool big = r.family == "king size";
      int bw = int(std::lround(fw * (big ? 0.6 : 0.5) * std::max(0.8, look.widthShare)));
      int bh = int(std::lround(fh * (big ? 0.42 : 0.5))) + (big ? 0 : look.extraHeight);
      bh = std::min(bh, fh - 2);
      Box box{(fw - bw) / 2 + look.shiftX, fh - 1 - bh, bw, bh};
      drawGlurb(cell, look, box, Pose{"stand", 0, 1}, true);
    }
    img.draw(cell, int(k % cols) * fw, int(k / cols) * fh);
  }
  g.writeImage(e, img);
}

// A ghost sheet: 9 square frames in a row. 0-2 show the whole ghost bobbing; 3-5 its left half and
// 6-8 its right half, each swaying (the respawn draws the halves apart and together until they
// meet). top=none|crown|hat|wings gives the family's silhouette.
void ghostSheet(const ManifestEntry& e, Generator& g) {
  int w, h, fw, fh;
  if (!e.getSize("size", w, h) || !e.getSize("frame", fw, fh)) throw std::runtime_error("needs size= and frame=");
  std::string top = e.get("top", "none");
  Image img(w, h);
  int cols = w / fw;
  const Argb body = 0xD8F4F0FF, dark = 0xC0B9B0E8, edge = opaque(0x8E7FD0);
  for (int k = 0; k < 9; ++k) {
    Image full(fw, fh);
    int bob = k % 3 == 1 ? 1 : 0;
    int bw = fw * 3 / 4, bh = fh * 3 / 4 - (top == "none" ? 0 : fh / 8);
    int x = (fw - bw) / 2, y = fh - bh - 1 - bob;
    Image shape(fw, fh);
    draw::fillEllipse(shape, x, y, bw, bh * 3 / 4 + 1, body);
    draw::fillRect(shape, x, y + bh / 3, bw, bh - bh / 3 - 1, body);
    // A wavy hem whose waves travel with the frame.
    for (int i = 0; i < bw; ++i)
      if ((i + k) % 4 < 2) shape.set(x + i, y + bh - 1, body);
    if (top == "crown") {
      int cw = bw / 2, cx = x + (bw - cw) / 2;
      draw::fillRect(shape, cx, y - fh / 10, cw, fh / 10 + 1, body);
      for (int t = 0; t < 3; ++t) draw::fillRect(shape, cx + t * (cw - 2) / 2, y - fh / 10 - 2, 2, 2, body);
    } else if (top == "hat") {
      int cx = x + bw / 2;
      draw::fillPolygon(shape, {{cx - bw * 0.35, y + 2.0}, {cx - 1.0, y - fh * 0.25}, {cx + bw * 0.3, y + 2.0}}, body);
    } else if (top == "wings") {
      for (int side : {-1, 1}) {
        double rx = side < 0 ? x + 1.0 : x + bw - 1.0, ry = y + bh * 0.4;
        draw::fillPolygon(shape, {{rx, ry}, {rx + side * fw * 0.16, ry - fh * 0.16 + (k % 3)}, {rx + side * fw * 0.1, ry + fh * 0.12}, {rx, ry + fh * 0.12}}, body);
      }
    }
    draw::shade(shape, dark, 0xE8FFFFFF);
    draw::outline(shape, edge);
    // Hollow eyes and an open mouth.
    int ey = y + bh / 3, eh = std::max(2, fh / 8), ew = std::max(1, fw / 12);
    draw::fillRect(shape, x + bw / 3 - ew, ey, ew, eh, edge);
    draw::fillRect(shape, x + bw * 2 / 3, ey, ew, eh, edge);
    draw::fillEllipse(shape, x + bw / 2 - ew, ey + eh + 1, ew * 2 + 1, eh, edge);
    // The halves: frames 3-5 keep the left half, 6-8 the right one.
    for (int yy = 0; yy < fh; ++yy)
      for (int xx = 0; xx < fw; ++xx) {
        bool left = xx < fw / 2;
        if ((k >= 3 && k <= 5 && !left) || (k >= 6 && left)) continue;
        full.set(xx, yy, shape.get(xx, yy));
      }
    img.draw(full, (k % cols) * fw, (k / cols) * fh);
  }
  g.writeImage(e, img);
}

// The stun marker: three stars circling over a glurb's head, one turn over the frames.
void stunStars(const ManifestEntry& e, Generator& g) {
  int w, h, fw, fh;
  if (!e.getSize("size", w, h) || !e.getSize("frame", fw, fh)) throw std::runtime_error("needs size= and frame=");
  int cols = w / fw, n = e.getInt("frames", cols * (h / fh));
  Image img(w, h);
  for (int k = 0; k < n; ++k) {
    Image f(fw, fh);
    for (int s = 0; s < 3; ++s) {
      double a = 2 * M_PI * (double(k) / n + s / 3.0);
      int x = int(std::lround(fw / 2.0 - 0.5 + std::cos(a) * (fw / 2.0 - 2))),
          y = int(std::lround(fh / 2.0 - 0.5 + std::sin(a) * (fh / 4.0 - 1)));
      bool nearSide = std::sin(a) > 0;
      Argb c = nearSide ? opaque(0xFFE45C) : opaque(0xC98516);
      f.set(x, y, nearSide ? pal::white : c);
      f.set(x - 1, y, c), f.set(x + 1, y, c), f.set(x, y - 1, c), f.set(x, y + 1, c);
    }
    draw::outline(f, pal::ink);
    img.draw(f, (k % cols) * fw, (k / cols) * fh);
  }
  g.writeImage(e, img);
}

// An invincibility bubble: a clear sphere with a rim and a glint that travels round it.
void bubble(const ManifestEntry& e, Generator& g) {
  int w, h, fw, fh;
  if (!e.getSize("size", w, h) || !e.getSize("frame", fw, fh)) throw std::runtime_error("needs size= and frame=");
  int cols = w / fw, n = cols * (h / fh);
  Image img(w, h);
  for (int k = 0; k < n; ++k) {
    Image f(fw, fh);
    draw::fillEllipse(f, 0, 0, fw, fh, 0x60B3E2FF);
    draw::fillEllipse(f, 1, 1, fw - 2, fh - 2, 0x30E9E4FF);
    // Rim: the outer ring, brighter at the top left.
    for (int y = 0; y < fh; ++y)
      for (int x = 0; x < fw; ++x) {
        if (!alphaOf(f.get(x, y))) continue;
        bool rim = !alphaOf(f.get(x - 1, y)) || !alphaOf(f.get(x + 1, y)) || !alphaOf(f.get(x, y - 1)) ||
                   !alphaOf(f.get(x, y + 1));
        if (rim) f.set(x, y, x + y < fw ? 0xE0FFFFFF : 0xB08FC8FF);
      }
    // The glint: a short arc near the rim, moved round by the frame.
    double a0 = -2.3 + k * 0.5;
    for (int t = 0; t < 4; ++t) {
      double a = a0 + t * 0.12;
      int x = int(std::lround(fw / 2.0 - 0.5 + std::cos(a) * (fw / 2.0 - 2.5))),
          y = int(std::lround(fh / 2.0 - 0.5 + std::sin(a) * (fh / 2.0 - 2.5)));
      f.set(x, y, pal::white);
    }
    int sx = fw / 4, sy = fh / 4;
    f.set(sx, sy, pal::white);
    if (fw > 20) f.set(sx + 1, sy, 0xE0FFFFFF), f.set(sx, sy + 1, 0xE0FFFFFF);
    // Sparkles on the first frames.
    if (k < 3) {
      int px = fw * (3 + k * 2) / 10, py = fh * (7 - k) / 10;
      f.set(px, py, pal::white), f.set(px - 1, py, 0xC0FFFFFF), f.set(px + 1, py, 0xC0FFFFFF);
      f.set(px, py - 1, 0xC0FFFFFF), f.set(px, py + 1, 0xC0FFFFFF);
    }
    img.draw(f, (k % cols) * fw, (k / cols) * fh);
  }
  g.writeImage(e, img);
}

// A particle, drawn white to be tinted: shape=dot|plus|round|spark.
void particle(const ManifestEntry& e, Generator& g) {
  int w, h;
  if (!e.getSize("size", w, h)) throw std::runtime_error("needs size=");
  Image img(w, h);
  std::string shape = e.get("shape", "dot");
  if (shape == "dot") {
    draw::fillRect(img, 0, 0, w, h, pal::white);
  } else if (shape == "plus") {
    draw::fillRect(img, w / 2, 0, 1, h, pal::white);
    draw::fillRect(img, 0, h / 2, w, 1, pal::white);
    img.set(w / 2, h / 2, pal::white);
  } else if (shape == "round") {
    draw::fillRect(img, 1, 0, w - 2, h, pal::white);
    draw::fillRect(img, 0, 1, w, h - 2, pal::white);
    img.set(w - 2, h - 2, pal::grey(200));
  } else if (shape == "spark") {
    draw::fillRect(img, w / 2, 0, 1, h, pal::grey(220));
    draw::fillRect(img, 0, h / 2, w, 1, pal::grey(220));
    img.set(w / 2, h / 2, pal::white);
    img.set(w / 2 - 1, h / 2 - 1, pal::grey(160)), img.set(w / 2 + 1, h / 2 + 1, pal::grey(160));
    img.set(w / 2 + 1, h / 2 - 1, pal::grey(160)), img.set(w / 2 - 1, h / 2 + 1, pal::grey(160));
  } else {
    throw std::runtime_error("unknown particle shape " + shape);
  }
  g.writeImage(e, img);
}

// Score icons drawn in greys for the player colour: icon=trophy|ghost.
void scoreIcon(const ManifestEntry& e, Generator& g) {
  int w, h;
  if (!e.getSize("size", w, h)) throw std::runtime_error("needs size=");
  Image shape(w, h);
  Argb base = pal::grey(235), dark = pal::grey(150), light = pal::white;
  std::string icon = e.get("icon");
  if (icon == "trophy") {
    int cw = w - 6, cx = (w - cw) / 2;
    draw::fillEllipse(shape, cx, 1, cw, h * 2 / 3, base);
    draw::fillRect(shape, cx, 1, cw, h / 3, base);
    for (int side : {-1, 1}) {  // handles
      int hx = side < 0 ? cx - 2 : cx + cw;
      draw::rect(shape, hx, 3, 3, 4, base);
    }
    draw::fillRect(shape, w / 2 - 1, h * 2 / 3, 2, h / 6, base);
    draw::fillRect(shape, w / 2 - 3, h - 3, 6, 2, base);
  } else if (icon == "ghost") {
    draw::fillEllipse(shape, 2, 1, w - 4, h - 4, base);
    draw::fillRect(shape, 2, h / 2, w - 4, h / 2 - 2, base);
    for (int x = 2; x < w - 2; ++x)
      if (x % 3 != 0) shape.set(x, h - 2, base);
  } else {
    throw std::runtime_error("unknown icon " + icon);
  }
  draw::shade(shape, dark, light);
  if (icon == "trophy") {
    draw::fillRect(shape, w / 2 - 1, 3, 2, 3, dark);  // a star mark
  } else {
    draw::fillRect(shape, w / 2 - 3, h / 3, 2, 3, pal::grey(40));
    draw::fillRect(shape, w / 2 + 1, h / 3, 2, 3, pal::grey(40));
  }
  draw::outline(shape, pal::grey(20));
  g.writeImage(e, shape);
}

}  // namespace

void registerGlurbArt() {
  auto& r = Generator::recipes();
  r["glurb-sheet"] = glurbSheet;
  r["glurb-icons"] = glurbIcons;
  r["glurb-big"] = glurbBig;
  r["glurb-ghost"] = ghostSheet;
  r["stun-stars"] = stunStars;
  r["bubble"] = bubble;
  r["particle"] = particle;
  r["score-icon"] = scoreIcon;
}

}  // namespace content
