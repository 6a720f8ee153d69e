#include "LayoutCheck.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <unordered_map>

#include "core/Utf8.h"
#include "game/GlurbInteractable.h"
#include "game/glurbUI/LocalizedSprite.h"
#include "pebblemint/PmCamera.h"
#include "pebblemint/PmG.h"
#include "pebblemint/PmGame.h"
#include "pebblemint/PmObject.h"
#include "pebblemint/PmSprite.h"
#include "pebblemint/PmState.h"
#include "pebblemint/PmSubState.h"
#include "pebblemint/graphics/PmGraphic.h"
#include "pebblemint/group/PmTypedGroup.h"
#include "pebblemint/group/PmTypedSpriteGroup.h"
#include "pebblemint/math/PmPoint.h"
#include "pebblemint/system/frontEnds/CameraFrontEnd.h"
#include "pebblemint/text/PmBitmapText.h"
#include "pebblemint/text/PmText.h"
#include "platform/display/Raster.h"
#include "platform/display/Stage.h"

namespace layoutcheck {

std::string Box::str() const {
  std::ostringstream s;
  s << "(" << x0 << "," << y0 << ")-(" << x1 << "," << y1 << ")";
  return s.str();
}

std::string Finding::line() const {
  std::ostringstream s;
  s << screen << " [" << language << "] " << rule << ": \"" << text << "\" at " << box.str();
  if (!detail.empty()) s << " " << detail;
  return s.str();
}

std::string textOf(PmBasic* object) {
  if (auto* t = dynamic_cast<PmText*>(object)) return t->get_text();
  if (auto* t = dynamic_cast<PmBitmapText*>(object)) return t->get_text();
  return "";
}

namespace {

// A picture of lettering by its file's name (its class's without one).
std::string letteringName(PmSprite* picture) {
  if (auto g = picture->get_graphic(); g && g->key) return std::filesystem::path(*g->key).filename().string();
  return picture->getClass().simpleName();
}

bool isText(PmBasic* o) { return dynamic_cast<PmText*>(o) || dynamic_cast<PmBitmapText*>(o); }

bool shown(PmBasic* o) {
  if (!o || !o->exists || !o->visible) return false;
  if (auto* s = dynamic_cast<PmSprite*>(o)) return s->alpha > 0;
  return true;
}

// The direct members of a group-like object.
std::vector<PmBasic*> membersOf(PmBasic* o) {
  std::vector<PmBasic*> out;
  PmMemberListPtr list;
  int32_t length = 0;
  if (auto* g = dynamic_cast<PmTypedGroup*>(o)) {
    list = g->members;
    length = g->length;
  } else if (auto* sg = dynamic_cast<PmTypedSpriteGroup*>(o)) {
    if (sg->group) {
      list = sg->group->members;
      length = sg->group->length;
    }
  }
  if (!list) return out;
  for (int32_t i = 0; i < length && i < static_cast<int32_t>(list->size()); ++i)
    if ((*list)[static_cast<size_t>(i)]) out.push_back((*list)[static_cast<size_t>(i)].get());
  return out;
}

void walk(PmBasic* o, std::vector<PmBasic*>& holders, std::vector<TextPath>& out, bool lettering) {
  for (PmBasic* m : membersOf(o)) {
    if (!shown(m)) continue;
    if (isText(m)) {
      if (!lettering && !textOf(m).empty()) out.push_back(TextPath{static_cast<PmSprite*>(m), holders});
      continue;
    }
    if (lettering && dynamic_cast<LocalizedSprite*>(m)) out.push_back(TextPath{static_cast<PmSprite*>(m), holders});
    holders.push_back(m);
    walk(m, holders, out, lettering);
    holders.pop_back();
  }
}

std::vector<TextPath> walkState(PmState* state, bool overlayOnly, bool lettering) {
  std::vector<TextPath> out;
  for (PmState* s = state; s; s = s->subState.get()) {
    if (overlayOnly && s->subState) continue;
    std::vector<PmBasic*> holders{s};
    walk(s, holders, out, lettering);
  }
  return out;
}

// The cameras a text draws into: its own list, else the nearest holder's, else the default ones.
PmCameraList camerasOf(PmBasic* text, const std::vector<PmBasic*>& holders) {
  if (auto list = text->get_cameras()) return list;
  for (auto h = holders.rbegin(); h != holders.rend(); ++h)
    if (auto list = (*h)->get_cameras()) return list;
  return PmCamera::defaultCameras;
}

// The view of a camera drawn after every camera of `cams` that meets `r` on the screen (the game at
// its default zoom), if any.
std::optional<Box> laterCameraOver(const PmCameraList& cams, const Box& r, int width, int height) {
  if (!PmG::cameras || !PmG::cameras->list || !cams || r.empty()) return std::nullopt;
  const double z0 = PmCamera::defaultZoom > 0 ? PmCamera::defaultZoom : 1;
  const auto& all = *PmG::cameras->list;
  size_t from = all.size();
  for (size_t k = 0; k < all.size(); ++k)
    for (const auto& c : *cams)
      if (all[k] == c) from = k + 1;
  for (size_t k = from; k < all.size(); ++k) {
    PmCamera* over = all[k].get();
    if (!over || !over->exists || !over->visible || over->width < 1 || over->height < 1) continue;
    Box v{static_cast<int>(over->x / z0), static_cast<int>(over->y / z0), 0, 0};
    v.x1 = v.x0 + over->width, v.y1 = v.y0 + over->height;
    Box screen{0, 0, width, height};
    if (v.intersects(r) && v.intersects(screen)) return v;
  }
  return std::nullopt;
}


// The string without its white space (lines are broken and trimmed at spaces).
std::string inked(const std::string& s) {
  std::string out;
  for (char c : s)
    if (c != ' ' && c != '\n' && c != '\r' && c != '\t') out += c;
  return out;
}

// Whether the text's field shows all of its string: a bitmap text's laid-out lines hold every
// letter (a one-line field keeps its first line only, a cut field loses a line's end), a TrueType
// text's lines fit its bitmap (the field's width: a longer line loses its ends). What it lacks, or "".
std::string cutByField(PmSprite* sprite) {
  if (auto* bt = dynamic_cast<PmBitmapText*>(sprite)) {
    bt->get_width();  // lays the lines out
    std::string laid, shown;
    for (const auto& line : bt->_lines) laid += line, shown += (shown.empty() ? "" : "|") + line;
    const std::string drawn = pm::utf8Encode(bt->lettersToDraw(pm::utf8Decode(bt->get_text())));
    if (inked(laid) != inked(drawn)) return "its field shows \"" + shown + "\" only";
    if (const int32_t lost = bt->lettersWithoutGlyph())
      return std::to_string(lost) + " of its letters have no glyph in its face (dropped or boxed, no mark)";
  } else if (auto* pt = dynamic_cast<PmText*>(sprite); pt && pt->textField) {
    pt->get_width();
    if (const int lost = pt->textField->lettersWithoutGlyph())
      return std::to_string(lost) + " of its letters have no glyph in its face (dropped or boxed, no mark)";
    const double line = pt->textField->textWidth();
    if (line > pt->frameWidth + 0.5)
      return "its line, " + std::to_string(static_cast<int>(std::ceil(line))) + " pixels, is cut to its field of " +
             std::to_string(pt->frameWidth);
  }
  return "";
}

}  // namespace

std::vector<PmBasic*> shownObjects(PmState* state) {
  std::vector<PmBasic*> out;
  std::function<void(PmBasic*)> visit = [&](PmBasic* o) {
    for (PmBasic* m : membersOf(o))
      if (shown(m)) out.push_back(m), visit(m);
  };
  for (PmState* s = state; s; s = s->subState.get()) visit(s);
  return out;
}

std::vector<TextPath> visibleTexts(PmState* state, bool overlayOnly) { return walkState(state, overlayOnly, false); }

std::vector<TextPath> visibleLettering(PmState* state, bool overlayOnly) { return walkState(state, overlayOnly, true); }

double LayoutCheck::luminance(uint32_t rgb) {
  auto channel = [](uint32_t v) {
    double c = v / 255.0;
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * channel((rgb >> 16) & 0xFF) + 0.7152 * channel((rgb >> 8) & 0xFF) + 0.0722 * channel(rgb & 0xFF);
}

double LayoutCheck::contrast(uint32_t a, uint32_t b) {
  double la = luminance(a), lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

LayoutCheck::LayoutCheck(platform::Stage* stage, PmGame* game)
    : stage_(stage), game_(game), width_(stage->stageWidth()), height_(stage->stageHeight()) {}

std::vector<uint32_t> LayoutCheck::render() {
  ++draws_;
  game_->draw();
  std::vector<uint32_t> px(static_cast<size_t>(width_ * height_), 0xFF000000u);
  stage_->renderTo(platform::RasterTarget{px.data(), width_, height_, true});
  return px;
}

Box LayoutCheck::diffBox(const std::vector<uint32_t>& full, PmBasic* hidden, std::vector<uint8_t>* mask) {
  bool was = hidden->visible;
  hidden->visible = false;
  std::vector<uint32_t> without = render();
  hidden->visible = was;
  Box b{width_, height_, 0, 0};
  if (mask) mask->assign(full.size(), 0);
  for (int y = 0; y < height_; ++y)
    for (int x = 0; x < width_; ++x) {
      size_t i = static_cast<size_t>(y * width_ + x);
      // Pixels changed by a level or three (a page at 1% opacity) are not drawn for a player.
      uint32_t a = full[i], w = without[i];
      int d = 0;
      for (int shift : {0, 8, 16}) d = std::max(d, std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((w >> shift) & 0xFF)));
      if (d < 4) continue;
      if (mask) (*mask)[i] = 1;
      b.x0 = std::min(b.x0, x), b.y0 = std::min(b.y0, y);
      b.x1 = std::max(b.x1, x + 1), b.y1 = std::max(b.y1, y + 1);
    }
  if (b.empty()) return Box{};
  return b;
}

// Whether two texts' drawn pixels overlap or touch (one pixel apart at most): boxes of stacked
// lines may meet where a descender stands over an accent without their letters meeting.
bool LayoutCheck::touches(const MeasuredText& a, const MeasuredText& b) const {
  const Box& p = a.box;
  for (int y = std::max(p.y0, b.box.y0 - 1); y < std::min(p.y1, b.box.y1 + 1); ++y)
    for (int x = std::max(p.x0, b.box.x0 - 1); x < std::min(p.x1, b.box.x1 + 1); ++x) {
      if (!a.mask[static_cast<size_t>(y * width_ + x)]) continue;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
          int nx = x + dx, ny = y + dy;
          if (nx >= 0 && ny >= 0 && nx < width_ && ny < height_ && b.mask[static_cast<size_t>(ny * width_ + nx)])
            return true;
        }
    }
  return false;
}

int LayoutCheck::onMiddle(const MeasuredText& t, const Box& emblem) const {
  const int mid = (emblem.x0 + emblem.x1) / 2;
  int n = 0;
  for (int y = std::max({emblem.y0, t.box.y0, 0}); y < std::min({emblem.y1, t.box.y1, height_}); ++y)
    for (int x = std::max({mid - 1, t.box.x0, 0}); x <= std::min({mid + 1, t.box.x1 - 1, width_ - 1}); ++x)
      n += t.mask[static_cast<size_t>(y * width_ + x)];
  return n;
}

LayoutCheck::OwnPicture LayoutCheck::ownPicture(const MeasuredText& t, double left, double top) {
  PmSprite* s = t.sprite;
  OwnPicture out;
  if (!s->scale || s->scale->x != 1 || s->scale->y != 1 || s->angle != 0) return out;
  if (auto* bt = dynamic_cast<PmBitmapText*>(s)) {
    bt->drawFrame(true);
    out.pixels = bt->framePixels;
  } else {
    s->drawFrame(true);
    out.pixels = s->get_pixels();
  }
  out.x = static_cast<int>(std::lround(left - (s->offset ? s->offset->x : 0)));
  out.y = static_cast<int>(std::lround(top - (s->offset ? s->offset->y : 0)));
  return out;
}

Box LayoutCheck::underPicture(const MeasuredText& t, double left, double top,
                              const MeasuredText& picture) const {
  const OwnPicture own = ownPicture(t, left, top);
  if (!own.pixels) return Box{};
  Box under{width_, height_, 0, 0};
  for (int y = 0; y < own.pixels->height(); ++y)
    for (int x = 0; x < own.pixels->width(); ++x) {
      const int sx = own.x + x, sy = own.y + y;
      if (sx < picture.box.x0 || sy < picture.box.y0 || sx >= picture.box.x1 || sy >= picture.box.y1)
        continue;
      if ((own.pixels->pixels()[y * own.pixels->width() + x] >> 24) < 0x80) continue;
      if (!picture.mask[static_cast<size_t>(sy * width_ + sx)]) continue;
      under.x0 = std::min(under.x0, sx), under.y0 = std::min(under.y0, sy);
      under.x1 = std::max(under.x1, sx + 1), under.y1 = std::max(under.y1, sy + 1);
    }
  return under.empty() ? Box{} : under;
}

Box LayoutCheck::unseenLetters(const MeasuredText& t, double left, double top) const {
  const OwnPicture picture = ownPicture(t, left, top);
  const pm::Ref<platform::BitmapData>& own = picture.pixels;
  if (!own) return Box{};
  const int w = own->width(), h = own->height();
  const uint32_t* px = own->pixels();
  const int ox = picture.x, oy = picture.y;
  // Its ink: the pixels it paints at half opacity or more, in groups of touching pixels (a letter
  // with its shadow or outline).
  std::vector<int> group(static_cast<size_t>(w * h), -1);
  auto ink = [&](int x, int y) { return (px[y * w + x] >> 24) >= 0x80; };
  auto seen = [&](int x, int y) {
    // Drawn there or beside it (a text placed between pixels rounds either way).
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) {
        const int sx = x + dx, sy = y + dy;
        if (sx >= 0 && sy >= 0 && sx < width_ && sy < height_ && t.mask[static_cast<size_t>(sy * width_ + sx)]) return true;
      }
    return false;
  };
  Box hidden{width_, height_, 0, 0};
  std::vector<std::pair<int, int>> stack, members;
  for (int y0 = 0; y0 < h; ++y0)
    for (int x0 = 0; x0 < w; ++x0) {
      if (!ink(x0, y0) || group[static_cast<size_t>(y0 * w + x0)] >= 0) continue;
      members.clear();
      stack.assign(1, {x0, y0});
      group[static_cast<size_t>(y0 * w + x0)] = 1;
      while (!stack.empty()) {
        auto [x, y] = stack.back();
        stack.pop_back();
        members.emplace_back(x, y);
        for (int dy = -1; dy <= 1; ++dy)
          for (int dx = -1; dx <= 1; ++dx) {
            const int nx = x + dx, ny = y + dy;
            if (nx < 0 || ny < 0 || nx >= w || ny >= h || !ink(nx, ny) || group[static_cast<size_t>(ny * w + nx)] >= 0) continue;
            group[static_cast<size_t>(ny * w + nx)] = 1;
            stack.emplace_back(nx, ny);
          }
      }
      if (members.size() < 3) continue;
      int onScreen = 0, shown = 0;
      Box b{width_, height_, 0, 0};
      for (auto [x, y] : members) {
        const int sx = ox + x, sy = oy + y;
        if (sx < 0 || sy < 0 || sx >= width_ || sy >= height_) continue;
        ++onScreen;
        shown += seen(sx, sy);
        b.x0 = std::min(b.x0, sx), b.y0 = std::min(b.y0, sy), b.x1 = std::max(b.x1, sx + 1), b.y1 = std::max(b.y1, sy + 1);
      }
      if (onScreen == 0 || shown * 2 >= onScreen) continue;
      hidden.x0 = std::min(hidden.x0, b.x0), hidden.y0 = std::min(hidden.y0, b.y0);
      hidden.x1 = std::max(hidden.x1, b.x1), hidden.y1 = std::max(hidden.y1, b.y1);
    }
  return hidden.empty() ? Box{} : hidden;
}

void LayoutCheck::checkScreen(const std::string& screen, const std::string& language,
                              const std::vector<NamedContainer>& named, std::vector<Finding>& findings,
                              bool overlayOnly, const std::vector<PmBasic*>& mayMeet, const CheckExtra& extra,
                              std::vector<Sighting>* sightings) {
  auto meets = [&](const PmBasic* o) { return std::find(mayMeet.begin(), mayMeet.end(), o) != mayMeet.end(); };
  std::vector<uint32_t> full = render();
  std::vector<TextPath> paths = visibleTexts(game_->_state.get(), overlayOnly);
  std::vector<MeasuredText> texts;
  std::vector<const TextPath*> pathOf, unseen;
  for (const TextPath& p : paths) {
    MeasuredText m;
    m.sprite = p.text;
    m.text = textOf(p.text);
    m.box = diffBox(full, p.text, &m.mask);
    if (m.box.empty()) {
      unseen.push_back(&p);
      continue;
    }
    texts.push_back(std::move(m));
    pathOf.push_back(&p);
  }
  // Pictures of lettering, measured like texts: no text may be drawn over their letters.
  std::vector<MeasuredText> lettering;
  for (const TextPath& p : visibleLettering(game_->_state.get(), overlayOnly)) {
    MeasuredText m;
    m.sprite = p.text;
    m.text = "picture " + letteringName(p.text);
    m.box = diffBox(full, p.text, &m.mask);
    if (!m.box.empty()) lettering.push_back(std::move(m));
  }
  std::vector<Box> failing;
  std::vector<bool> faulty(texts.size(), false);
  size_t current = 0;
  auto report = [&](const std::string& rule, const MeasuredText& t, const std::string& detail) {
    std::string shownText = t.text;
    std::replace(shownText.begin(), shownText.end(), '\n', '|');
    findings.push_back(Finding{screen, language, rule, shownText, t.box, detail, t.sprite});
    failing.push_back(t.box);
  };
  auto fail = [&](const std::string& rule, const MeasuredText& t, const std::string& detail) {
    report(rule, t, detail);
    faulty[current] = true;
  };
  // Letters standing on the middle of an emblem: what the first such emblem says of them ("" none);
  // the emblem is outlined with them.
  auto onEmblem = [&](const MeasuredText& t) -> std::string {
    for (const Box& e : extra.emblems)
      if (const int n = e.intersects(t.box) ? onMiddle(t, e) : 0; n > 0) {
        failing.push_back(e);
        return "on the middle of the emblem at " + e.str() + ": " + std::to_string(n) +
               " of its pixels (the emblem stands behind its letters, not in a gap between them)";
      }
    return "";
  };
  for (const MeasuredText& l : lettering)
    if (const std::string detail = onEmblem(l); !detail.empty()) report("over an emblem", l, detail);
  // The pictures the travelling texts keep clear of, measured once.
  std::vector<MeasuredText> clear;
  for (PmBasic* o : extra.keepClear) {
    if (!shown(o)) continue;
    MeasuredText m;
    m.text = o->getClass().simpleName();
    m.box = diffBox(full, o, &m.mask);
    if (!m.box.empty()) clear.push_back(std::move(m));
  }
  std::vector<bool> hidden(texts.size(), false), whole(texts.size(), false);
  // The state on top: no overlay open over its texts.
  PmState* topState = game_->_state.get();
  while (topState && topState->subState) topState = topState->subState.get();

  // Boxes of container candidates, measured once.
  std::unordered_map<PmBasic*, Box> boxes;
  auto boxOf = [&](PmBasic* o) {
    auto it = boxes.find(o);
    if (it != boxes.end()) return it->second;
    Box b = diffBox(full, o, nullptr);
    boxes[o] = b;
    return b;
  };
  const long screenArea = static_cast<long>(width_) * height_;
  auto area = [](const Box& b) { return static_cast<long>(b.x1 - b.x0) * (b.y1 - b.y0); };
  // Pictures of the texts' widgets with their drawn pixels, measured once.
  std::unordered_map<PmBasic*, MeasuredText> pictures;
  auto pictureOf = [&](PmBasic* o) -> const MeasuredText& {
    auto it = pictures.find(o);
    if (it != pictures.end()) return it->second;
    MeasuredText m;
    m.text = o->getClass().simpleName();
    m.box = diffBox(full, o, &m.mask);
    boxes[o] = m.box;
    return pictures.emplace(o, std::move(m)).first->second;
  };
  auto shrink = [](const Box& c, int rimX, int rimY) { return Box{c.x0 + rimX, c.y0 + rimY, c.x1 - rimX, c.y1 - rimY}; };
  // The drawing order of the shown objects, and the selectable widgets (buttons) among them.
  std::unordered_map<const PmBasic*, size_t> drawnAt;
  std::vector<PmBasic*> widgets;
  for (PmBasic* o : shownObjects(game_->_state.get())) {
    drawnAt.emplace(o, drawnAt.size());
    if (dynamic_cast<GlurbInteractable*>(o) &&
        std::find(extra.pointers.begin(), extra.pointers.end(), o) == extra.pointers.end())
      widgets.push_back(o);
  }

  for (size_t i = 0; i < texts.size(); ++i) {
    current = i;
    const MeasuredText& t = texts[i];
    const Box& b = t.box;
    // The text's cameras, and where the first of them puts it on the screen.
    PmCameraList cams = camerasOf(t.sprite, pathOf[i]->holders);
    PmCamera* cam = cams && !cams->empty() ? (*cams)[0].get() : PmG::camera.get();
    const double z0 = PmCamera::defaultZoom > 0 ? PmCamera::defaultZoom : 1;
    // A text that travels across the screen (a ticker) may cross its edges and its frames.
    // It may cross the edges it travels across (a list scrolling up, the top and bottom ones), not
    // the others.
    bool acrossX = false, acrossY = false;
    auto travel = [&](PmBasic* o) {
      auto* ob = dynamic_cast<PmObject*>(o);
      if (!ob || !ob->moves || !ob->velocity) return;
      acrossX = acrossX || ob->velocity->x != 0;
      acrossY = acrossY || ob->velocity->y != 0;
    };
    travel(t.sprite);
    for (PmBasic* h : pathOf[i]->holders) travel(h);
    const bool moving = acrossX || acrossY;
    if (extra.travelWhole) acrossX = acrossY = false;
    // Leaves the screen: its pixels reach an edge of the screen that its own rectangle crosses
    // (a text may stand at the edge; it may not go on beyond it).
    const int gap = 2;
    PmPoint* at = t.sprite->getScreenPosition(nullptr, cam);
    const double lx0 = at->x + (cam ? cam->x / z0 : 0), ly0 = at->y + (cam ? cam->y / z0 : 0);
    at->put();
    {
      const double lx1 = lx0 + t.sprite->get_width(), ly1 = ly0 + t.sprite->get_height();
      // Whole: its drawn pixels inside the screen, its line not cut by the top or bottom edge (a
      // field may reach beyond the side of the screen its centred line keeps clear of).
      whole[i] = b.x0 > 0 && b.y0 > 0 && b.x1 < width_ && b.y1 < height_ && ly0 >= 0 && ly1 <= height_;
      // Hidden: a camera drawn after the text's own ones shows its view over the text's line.
      // Its glyph rows and the row beyond each end where its line goes on (a row cut off by a
      // window's edge ends the drawn pixels right there).
      const Box rows{b.x0, std::max(b.y0 - 1, static_cast<int>(std::floor(ly0))), b.x1,
                     std::min(b.y1 + 1, static_cast<int>(std::ceil(ly1)))};
      if (auto over = laterCameraOver(cams, rows, width_, height_)) {
        hidden[i] = true;
        fail("hidden", t, "under a camera's view at " + over->str());
      }
      // An edge counts when the text's pixels reach it (the left and right edges: come within a
      // letter gap of it, 2 pixels) and its own rectangle crosses it, or its glyphs run beyond
      // that rectangle towards it (a line wider than its field).
      // A centred line wider than the part of its field on the screen comes within the gap of the
      // edge its field crosses.
      const bool offX = (b.x0 <= gap && (lx0 < -gap || b.x0 < lx0 - gap)) ||
                        (b.x1 >= width_ - gap && (lx1 > width_ + gap || b.x1 > lx1 + gap));
      const bool offY = (b.y0 <= 0 && (ly0 < 0 || b.y0 < ly0 - gap)) || (b.y1 >= height_ && (ly1 > height_ || b.y1 > ly1 + gap));
      const bool off = (offX && !acrossX) || (offY && !acrossY);
      if (off) fail("off screen", t, "");
    }

    // Whole: all of the string it was given is drawn: its field shows every word (a one-line field
    // keeps only its first line), and no picture drawn later covers letters of it (a wrapped
    // line behind a panel). A travelling text may pass behind pictures; a hidden one is reported;
    // an overlay open over a screen covers the screen's texts on purpose.
    const bool judgedWhole = !moving && !hidden[i] && pathOf[i]->holders.front() == topState;
    if (judgedWhole)
      if (const std::string cut = cutByField(t.sprite); !cut.empty()) fail("not whole", t, cut);

    // Its container.
    int cx = (b.x0 + b.x1) / 2, cy = (b.y0 + b.y1) / 2;
    // A frame holds the text when it contains the middle of the text's box, or, for a text wider
    // than the frame, either end of its middle row (a left- or right-aligned text running out).
    auto holds = [&](const Box& c) {
      auto in = [&](int x) { return !c.empty() && x >= c.x0 && x < c.x1 && cy >= c.y0 && cy < c.y1; };
      return in(cx) || (b.x1 - b.x0 > c.x1 - c.x0 && (in(b.x0) || in(b.x1 - 1)));
    };
    Box container;
    std::string containerName;
    for (const NamedContainer& n : named) {
      Box c = boxOf(n.object);
      if (holds(c) && (container.empty() || area(c) < area(container))) container = c, containerName = n.name;
    }
    bool inside = !container.empty() && b.inside(container);
    // The pictures of its groups that hold it (its frames): no pictures it crosses.
    std::vector<PmBasic*> frames;
    if (container.empty()) {
      // The nearest group holding pictures under the text: the text must lie inside one of them
      // (a button's face, its shadow and its outline are pictures of one group).
      const auto& holders = pathOf[i]->holders;
      // Groups below the screen itself only: the screen's own pictures (a trophy, a stage) are
      // no frames of the texts placed beside them; a screen names such frames itself.
      for (auto h = holders.rbegin(); h + 1 < holders.rend() && container.empty(); ++h) {
        for (PmBasic* m : membersOf(*h)) {
          if (!shown(m) || isText(m) || !dynamic_cast<PmSprite*>(m) || dynamic_cast<PmTypedSpriteGroup*>(m)) continue;
          Box c = boxOf(m);
          if (c.empty() || area(c) * 10 >= screenArea * 6 || !holds(c)) continue;
          // An icon or mark beside or under the text, not its frame: narrower and lower than it.
          if (c.x1 - c.x0 < b.x1 - b.x0 && c.y1 - c.y0 < b.y1 - b.y0) continue;
          frames.push_back(m);
          inside = inside || b.inside(c);
          if (container.empty() || area(c) > area(container)) {
            container = c;
            containerName = m->getClass().simpleName();
          }
        }
      }
    }
    if (!container.empty() && !inside && !moving) fail("leaves its container", t, containerName + " " + container.str());
    // The frames the screen names, less their rims.
    for (const CheckExtra::Frame& f : extra.frames) {
      if (!shown(f.object) || moving) continue;
      Box face = shrink(boxOf(f.object), f.rimX, f.rimY);
      if (f.rimBottom >= 0) face.y1 = boxOf(f.object).y1 - f.rimBottom;
      if (f.sidesOnly) face.y0 = std::min(face.y0, b.y0), face.y1 = std::max(face.y1, b.y1);
      if (holds(boxOf(f.object)) && !b.inside(face))
        fail("crosses a frame edge", t, "the rim of " + f.object->getClass().simpleName() + " " + face.str());
    }
    // The pictures of its own widget no wider than it on its line or beside it (an icon, a knob,
    // also one standing lower or higher than its middle row at its side; not a frame, bar or strip
    // it stands on or beside, nor a picture above or under it): their pixels and its own do not
    // meet.
    {
      std::vector<PmBasic*> mine;
      const auto& holders = pathOf[i]->holders;
      for (size_t k = 1; k < holders.size(); ++k)
        for (PmBasic* m : membersOf(holders[k]))
          if (shown(m) && !isText(m) && dynamic_cast<PmSprite*>(m) && !dynamic_cast<PmTypedSpriteGroup*>(m) &&
              std::find(frames.begin(), frames.end(), m) == frames.end())
            mine.push_back(m);
      // A named group stands for each of its pictures (one award's icon at a time).
      for (PmBasic* m : extra.widgetPictures) {
        if (!shown(m)) continue;
        std::vector<PmBasic*> members = membersOf(m);
        if (members.empty()) mine.push_back(m);
        for (PmBasic* p : members)
          if (shown(p) && !isText(p)) mine.push_back(p);
      }
      for (PmBasic* m : mine) {
        const MeasuredText& p = pictureOf(m);
        if (p.box.empty() || p.box.x1 - p.box.x0 > b.x1 - b.x0) continue;
        // Beside it: the picture's middle column left or right of the text's box, some of their
        // rows shared (a picture under one end of the text, its rows below the text's, is not).
        const int pcx = (p.box.x0 + p.box.x1) / 2;
        const bool onItsLine = cy >= p.box.y0 && cy < p.box.y1;
        const bool beside = (pcx < b.x0 || pcx >= b.x1) && p.box.y0 < b.y1 && p.box.y1 > b.y0;
        if (!onItsLine && !beside) continue;
        if (!Box{b.x0 - 1, b.y0 - 1, b.x1 + 1, b.y1 + 1}.intersects(p.box)) continue;
        if (touches(t, p)) fail("crosses a picture", t, "of its widget, " + p.text + " at " + p.box.str());
      }
    }

    // A travelling text keeps clear of the pictures the screen names over its whole way.
    if (moving)
      for (const MeasuredText& c : clear)
        if (b.intersects(c.box) && touches(t, c)) fail("crosses a picture", t, "of " + c.text + " at " + c.box.str());
    if (const std::string detail = onEmblem(t); !detail.empty()) fail("over an emblem", t, detail);
    // Over the letters of a picture of lettering.
    for (const MeasuredText& l : lettering)
      if (b.intersects(l.box) && touches(t, l)) {
        fail("overlap", t, "with the " + l.text + " at " + l.box.str());
        failing.push_back(l.box);
      }

    // Overlaps another text.
    bool covered = false;
    for (size_t j = 0; j < texts.size(); ++j)
      if (j != i && meets(t.sprite) && meets(texts[j].sprite) && b.intersects(texts[j].box)) covered = true;
    for (size_t j = i + 1; j < texts.size(); ++j) {
      const MeasuredText& o = texts[j];
      if (o.text == t.text) continue;  // a copy drawn as a layer of the same text
      if (meets(t.sprite) && meets(o.sprite)) continue;
      if (b.intersects(o.box) && touches(t, o)) {
        std::string other = o.text;
        std::replace(other.begin(), other.end(), '\n', '|');
        fail("overlap", t, "with \"" + other + "\" at " + o.box.str());
        failing.push_back(o.box);
      }
    }

    // Letters under a selectable widget drawn after it (a button standing over a message's last
    // line): not a row of them.
    if (judgedWhole)
      for (PmBasic* w : widgets) {
        const auto& holders = pathOf[i]->holders;
        if (drawnAt[w] < drawnAt[t.sprite] || std::find(holders.begin(), holders.end(), w) != holders.end())
          continue;
        const MeasuredText& p = pictureOf(w);
        if (p.box.empty()) continue;
        if (const Box under = underPicture(t, lx0, ly0, p); !under.empty()) {
          fail("under a button", t,
               "its letters at " + under.str() + " lie under " + p.text + " at " + p.box.str());
          failing.push_back(p.box);
        }
      }

    // Letters a picture drawn later covers (a picture the rules above did not name already).
    if (judgedWhole && !faulty[i])
      if (const Box covered = unseenLetters(t, lx0, ly0);
          !covered.empty() && std::none_of(extra.pointers.begin(), extra.pointers.end(), [&](PmBasic* p) {
            return shown(p) && boxOf(p).intersects(covered);
          })) {
        fail("not whole", t, "its letters at " + covered.str() + " are not drawn (covered by a later picture)");
        failing.push_back(covered);
      }

    // Contrast of the glyphs against what surrounds them.
    std::map<uint32_t, int> counts;
    for (int y = b.y0; y < b.y1; ++y)
      for (int x = b.x0; x < b.x1; ++x) {
        size_t k = static_cast<size_t>(y * width_ + x);
        if (t.mask[k]) ++counts[full[k] & 0xFFFFFF];
      }
    std::optional<uint32_t> border;
    if (auto* pt = dynamic_cast<PmText*>(t.sprite); pt && pt->borderStyle != PmTextBorderStyle::NONE)
      border = pt->borderColor.u32() & 0xFFFFFF;
    if (auto* bt = dynamic_cast<PmBitmapText*>(t.sprite); bt && bt->borderStyle != PmTextBorderStyle::NONE)
      border = bt->borderColor.u32() & 0xFFFFFF;
    uint32_t glyph = 0;
    int best = -1;
    for (auto [c, n] : counts)
      if (n > best && !(border && contrast(c, *border) < 1.25)) best = n, glyph = c;
    if (best < 0)
      for (auto [c, n] : counts)
        if (n > best) best = n, glyph = c;
    auto isGlyph = [&](int x, int y) {
      size_t k = static_cast<size_t>(y * width_ + x);
      return t.mask[k] && contrast(full[k] & 0xFFFFFF, glyph) < 1.25;
    };
    // A text the screen names as standing on its ground alone (its shadow too faint to carry it)
    // is judged against the ground beside its glyphs, its own shadow left out, at 4.5:1.
    bool onGround = false;
    for (PmBasic* g : extra.onGround) {
      onGround = onGround || g == t.sprite;
      for (PmBasic* h : pathOf[i]->holders) onGround = onGround || g == h;
    }
    const double wanted = onGround ? 4.5 : 3.0;
    int edges = 0, readable = 0;
    for (int y = b.y0; y < b.y1; ++y)
      for (int x = b.x0; x < b.x1; ++x) {
        if (!isGlyph(x, y)) continue;
        double bestRatio = 0;
        bool edge = false;
        for (int dy = -1; dy <= 1; ++dy)
          for (int dx = -1; dx <= 1; ++dx) {
            int nx = x + dx, ny = y + dy;
            if ((!dx && !dy) || nx < 0 || ny < 0 || nx >= width_ || ny >= height_ || isGlyph(nx, ny)) continue;
            if (onGround && t.mask[static_cast<size_t>(ny * width_ + nx)]) continue;
            edge = true;
            bestRatio = std::max(bestRatio, contrast(glyph, full[static_cast<size_t>(ny * width_ + nx)] & 0xFFFFFF));
          }
        if (!edge) continue;
        ++edges;
        if (bestRatio >= wanted) ++readable;
      }
    // An outline or shadow of its own that stands out from the glyphs carries the text where the
    // background does not: then half of the edge suffices (a drop shadow lines only two sides).
    bool carried = false;
    if (border && !onGround) {
      int borderPixels = 0, strong = 0;
      for (int y = b.y0; y < b.y1; ++y)
        for (int x = b.x0; x < b.x1; ++x) {
          size_t k = static_cast<size_t>(y * width_ + x);
          if (!t.mask[k] || isGlyph(x, y)) continue;
          ++borderPixels;
          if (contrast(full[k] & 0xFFFFFF, glyph) >= 3.0) ++strong;
        }
      carried = borderPixels > 0 && strong * 2 >= borderPixels;
    }
    const int needed = carried ? 2 : 4, share = carried ? 1 : 3;  // readable / edges >= share / needed
    if (edges >= 6 && readable * needed < edges * share && !covered) {
      std::ostringstream d;
      d << "glyph #" << std::hex << glyph << std::dec << ", " << (100 * readable / edges) << "% of its edge at "
        << (onGround ? "4.5:1 on its ground" : "3:1");
      fail("contrast", t, d.str());
    }
  }

  // A text that draws nothing because a later camera's view lies over all of it, where it stands
  // on the screen.
  for (const TextPath* p : unseen) {
    PmCameraList cams = camerasOf(p->text, p->holders);
    PmCamera* cam = cams && !cams->empty() ? (*cams)[0].get() : PmG::camera.get();
    const double z0 = PmCamera::defaultZoom > 0 ? PmCamera::defaultZoom : 1;
    PmPoint* at = p->text->getScreenPosition(nullptr, cam);
    Box r{static_cast<int>(at->x + (cam ? cam->x / z0 : 0)), static_cast<int>(at->y + (cam ? cam->y / z0 : 0)), 0, 0};
    at->put();
    r.x1 = r.x0 + static_cast<int>(p->text->get_width()), r.y1 = r.y0 + static_cast<int>(p->text->get_height());
    if (r.y0 < 0 || r.y1 > height_) continue;  // entering or leaving: not to be read yet
    if (auto over = laterCameraOver(cams, r, width_, height_)) {
      std::string shownText = textOf(p->text);
      std::replace(shownText.begin(), shownText.end(), '\n', '|');
      findings.push_back(Finding{screen, language, "hidden", shownText, r, "wholly under a camera's view at " + over->str(), p->text});
      failing.push_back(r);
      if (sightings) sightings->push_back(Sighting{p->text, textOf(p->text), false});
    }
  }
  if (sightings)
    for (size_t i = 0; i < texts.size(); ++i)
      sightings->push_back(Sighting{texts[i].sprite, texts[i].text, whole[i] && !hidden[i] && !faulty[i]});
  if (!extra.inSheet && failing.empty()) return;
  SheetEntry e;
  e.name = screen + " [" + language + "]";
  e.picture = platform::BitmapData::create(width_, height_, false, 0xFF000000u);
  std::copy(full.begin(), full.end(), e.picture->pixels());
  e.failing = failing;
  sheet_.push_back(std::move(e));
}

namespace {

void outline(platform::BitmapData& sheet, int ox, int oy, int scale, const Box& b) {
  uint32_t* out = sheet.pixels();
  const int sw = sheet.width();
  int x0 = ox + b.x0 * scale - 1, y0 = oy + b.y0 * scale - 1, x1 = ox + b.x1 * scale, y1 = oy + b.y1 * scale;
  auto put = [&](int x, int y) {
    if (x >= 0 && y >= 0 && x < sw && y < sheet.height()) out[y * sw + x] = 0xFFFF0000u;
  };
  for (int x = x0; x <= x1; ++x) put(x, y0), put(x, y1);
  for (int y = y0; y <= y1; ++y) put(x0, y), put(x1, y);
}

void paste(platform::BitmapData& sheet, int ox, int oy, int scale, const platform::BitmapData& picture) {
  uint32_t* out = sheet.pixels();
  const int sw = sheet.width(), w = picture.width();
  const uint32_t* in = picture.pixels();
  for (int y = 0; y < picture.height() * scale; ++y)
    for (int x = 0; x < w * scale; ++x) out[(oy + y) * sw + ox + x] = in[(y / scale) * w + x / scale] | 0xFF000000u;
}

}  // namespace

void LayoutCheck::writeScreens(const std::string& folder, bool all) const {
  const int scale = 3;
  for (const SheetEntry& e : sheet_) {
    if (e.failing.empty() && !all) continue;
    auto picture = platform::BitmapData::create(width_ * scale, height_ * scale, false, 0xFF000000u);
    paste(*picture, 0, 0, scale, *e.picture);
    for (const Box& b : e.failing) outline(*picture, 0, 0, scale, b);
    std::string file;
    for (char c : e.name)
      if (isalnum(static_cast<unsigned char>(c))) file += c;
      else if (c == ' ') file += '-';
    picture->markModified();
    picture->savePng(folder + "/" + file + ".png");
  }
}

void LayoutCheck::writeSheet(const std::string& path) const {
  if (sheet_.empty()) return;
  const int scale = 2, gap = 4, columns = 4;
  const int cw = width_ * scale + gap, ch = height_ * scale + gap;
  int rows = static_cast<int>((sheet_.size() + columns - 1) / columns);
  auto sheet = platform::BitmapData::create(columns * cw + gap, rows * ch + gap, false, 0xFF202020u);
  for (size_t n = 0; n < sheet_.size(); ++n) {
    const SheetEntry& e = sheet_[n];
    int ox = gap + static_cast<int>(n % columns) * cw, oy = gap + static_cast<int>(n / columns) * ch;
    paste(*sheet, ox, oy, scale, *e.picture);
    for (const Box& b : e.failing) outline(*sheet, ox, oy, scale, b);
  }
  sheet->markModified();
  sheet->savePng(path);
}

}  // namespace layoutcheck

