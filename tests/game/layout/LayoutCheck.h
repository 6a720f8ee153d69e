#pragma once
// LayoutCheck: measures every visible text of the screen the running game shows and reports the
// texts that cannot be read: a text whose drawn pixels leave the screen, leave the window, button,
// bubble or bar it belongs to, overlap another text's, or stand on a background with too little
// contrast. It also keeps a contact sheet of the screens it looked at, failing boxes outlined.
//
// How a text is measured: the screen is drawn once whole, then once more for each text with that
// text hidden; the pixels that differ are the ones the text drew (glyphs, outline and shadow), and
// their box is the text's box. A text that draws nothing (hidden, off its camera, covered, empty)
// is not looked at. The same measure with a sprite hidden gives the box of a text's container.
//
// What a text belongs to: walking up from the text through the groups that hold it, the first
// group that also holds a picture (a plain sprite, not a text and not a group) whose drawn box
// contains the text's centre (or an end of its middle row) gives the container: the smallest such picture there. Pictures that
// cover most of the screen (backgrounds) are no containers. A screen can name containers itself
// (`Screen::containers`), e.g. a speech bubble drawn by a sprite group of its own.
//
// Pictures of lettering (a banner drawn as a picture, `LocalizedSprite`) count as texts for the
// overlap rule (no text may be drawn over their letters) and the emblem rule.
//
// A text stands clear of the pictures of its own widget no wider than it on its line (an award's
// icon, a row's knob or mute icon; not the frame, bar or strip it stands on or beside, nor a
// picture above or under it whose box leaves its middle row): their drawn pixels and
// its own do not meet ("crosses a picture"). The pictures of its widget are the plain sprites
// directly in the groups that hold it below the screen, and those the screen names with it
// (`CheckExtra::widgetPictures`: the award icons, kept in a group of their own beside the awards).
// It keeps inside the face of each frame the screen names (`CheckExtra::frames`, with the width of
// its rim: a window's frame, a button's outline, the selection band's rims) whose box holds its
// centre: its box lies inside the frame's box less the rim ("crosses a frame edge").
//
// An emblem the screen names (`CheckExtra::emblems`, the centre figure of a banner's fill) stands in
// a gap of the lettering over it: a text or picture of lettering whose drawn pixels stand on the
// emblem's middle (its centre column and the one each side) is "over an emblem": there the letters
// stand on both parts of a figure, a patch of other colours behind them. (Their contrast to it may
// still be fine: an outlined letter keeps 5:1 or more on the darker parts of an emblem; it is the
// figure behind the letters that breaks them up.)
//
// A text drawn into a camera that another camera drawn after it covers (a window onto a live scene
// opening over a scrolling list) is "hidden" where the later camera's view meets it.
//
// Contrast: the glyph colour is the colour most of the text's drawn pixels have, leaving out its
// outline or shadow colour (pixels of a similar luminance count as glyph pixels too). For every glyph pixel at the glyph's edge, the
// best luminance ratio between the glyph colour and its eight neighbours that are not glyph
// pixels (the background, or the text's outline or shadow) is taken; the text fails when fewer
// than three quarters of those edge pixels reach 3:1, or fewer than half when the text's own
// outline or shadow mostly stands out 3:1 from the glyphs (a drop shadow lines two sides only).
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/Ref.h"
#include "platform/display/BitmapData.h"

class PmBasic;
class PmGame;
class PmSprite;
class PmState;
namespace platform {
class Stage;
}

namespace layoutcheck {

struct Box {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // x1, y1 exclusive
  bool empty() const { return x1 <= x0 || y1 <= y0; }
  bool intersects(const Box& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
  bool inside(const Box& o) const { return x0 >= o.x0 && y0 >= o.y0 && x1 <= o.x1 && y1 <= o.y1; }
  std::string str() const;
};

// One fault found on a screen.
struct Finding {
  std::string screen;
  std::string language;
  std::string rule;   // "off screen", "leaves its container", "crosses a frame edge", "crosses a picture", ...
  std::string text;   // the text as shown
  Box box;
  std::string detail;  // the other text, the container's box, the ratio
  const void* object = nullptr;  // the text's sprite (to follow it over the moments of a run)
  std::string line() const;
};

// A text of the screen with what the check measured.
struct MeasuredText {
  PmSprite* sprite = nullptr;
  std::string text;
  Box box;
  std::vector<uint8_t> mask;  // the text's drawn pixels (screen-sized)
};

// What a screen asks of its moving texts, and how a moment of a run is kept.
struct CheckExtra {
  // Pictures the travelling texts (an award ticker) must keep clear of over their whole way.
  std::vector<PmBasic*> keepClear;
  // Travelling texts must show whole on the screen too (no exemption from "off screen").
  bool travelWhole = false;
  // Kept in the contact sheet and the screen pictures even without faults (a sampled moment of a
  // run is kept only with faults).
  bool inSheet = true;
  // Pictures that belong to the widgets of the texts near them though no group holds both (the
  // award icons beside their awards): no text may meet them.
  std::vector<PmBasic*> widgetPictures;
  // Frames the screen names, with the width of their rim: a text whose centre a frame's box holds
  // lies inside the frame less its rim (a window's frame, a selection band's edges).
  struct Frame {
    PmBasic* object = nullptr;
    int rimX = 0, rimY = 0;  // at the left and right, at the top and bottom
    bool sidesOnly = false;  // only its sides hold the text (a label's shadow may hang below its plate)
    int rimBottom = -1;      // at the bottom when it differs from rimY (a speech bubble's tail under its body)
  };
  std::vector<Frame> frames;
  // Emblems: figures a picture draws once (a banner fill's centre emblem), their boxes on the
  // screen. An emblem stands in a gap of the letters over it: none of their drawn pixels on its
  // middle ("over an emblem").
  std::vector<Box> emblems;
  // Texts (or groups holding them) that must stand out from their ground alone, their own faint
  // shadow no help: three quarters of their glyphs' edge at 4.5:1 against the pixels beside them
  // that are not the text's (the binding editor's set name on its bar).
  std::vector<PmBasic*> onGround;
  // Pictures that stand over the screen's texts while a player moves them (the players' cursors):
  // letters they cover are not taken for letters a picture hides for good ("not whole").
  std::vector<PmBasic*> pointers;
};
// A text as one moment of a run saw it: readable when it drew, whole inside the screen, not
// hidden, and without any fault.
struct Sighting {
  PmSprite* sprite = nullptr;
  std::string text;
  bool readable = false;
};

class LayoutCheck {
 public:
  // The check draws the game on `stage` (the game added to it).
  LayoutCheck(platform::Stage* stage, PmGame* game);

  // A sprite the screen names as the container of the texts whose centre its box contains.
  struct NamedContainer {
    PmBasic* object = nullptr;  // a sprite or a group (its members' drawn pixels together)
    std::string name;
  };
  // Texts the screen allows to overlap a given other text (e.g. a label drawn over its own
  // shadow copy): pairs of texts compared by their strings.
  struct Allowance {
    std::string a, b;
  };

  // Measures the screen the game shows now and appends its faults to `findings`; adds the
  // screen's picture, with the failing boxes outlined, to the contact sheet.
  // With `overlayOnly`, only the texts of the topmost open substate are looked at (an overlay
  // that dims the screen under it, such as the pause).
  // Texts in `mayMeet` (the tags floating over the glurbs of a match, which meet when the glurbs
  // do) may overlap each other; where they do, the one drawn under is not judged for contrast.
  void checkScreen(const std::string& screen, const std::string& language, const std::vector<NamedContainer>& named,
                   std::vector<Finding>& findings, bool overlayOnly = false, const std::vector<PmBasic*>& mayMeet = {},
                   const CheckExtra& extra = {}, std::vector<Sighting>* sightings = nullptr);

  // Writes the contact sheet of every screen checked so far (at twice the game's size, names
  // written beside the pictures in the engine's bitmap font, a row per screen).
  void writeSheet(const std::string& path) const;
  // Writes each screen that has faults (every screen with `all`) as a picture of its own (three
  // times the game's size, failing boxes outlined) into `folder`, named after the screen.
  void writeScreens(const std::string& folder, bool all) const;

  // How many times the screen was drawn (for the report).
  int draws() const { return draws_; }

  static double luminance(uint32_t rgb);
  static double contrast(uint32_t a, uint32_t b);

 private:
  struct SheetEntry {
    std::string name;
    pm::Ref<platform::BitmapData> picture;
    std::vector<Box> failing;
  };
  platform::Stage* stage_;
  PmGame* game_;
  int width_ = 0, height_ = 0;
  int draws_ = 0;
  std::vector<SheetEntry> sheet_;

  std::vector<uint32_t> render();
  bool touches(const MeasuredText& a, const MeasuredText& b) const;
  // How many of a text's drawn pixels stand on the middle of an emblem: its centre column and the
  // one each side, over its rows.
  int onMiddle(const MeasuredText& t, const Box& emblem) const;
  // The box of the text's letters (groups of touching pixels of its own picture, at half opacity
  // or more) of which less than half is drawn on the screen where the text's picture stands
  // (`left`, `top`): covered by a picture drawn after it. Empty when every letter shows.
  Box unseenLetters(const MeasuredText& t, double left, double top) const;
  // The text's own picture (its letters as drawn with nothing over them) and where it stands on the
  // screen when the text's rectangle stands at (`left`, `top`); no pixels for a scaled or turned text.
  struct OwnPicture {
    pm::Ref<platform::BitmapData> pixels;
    int x = 0, y = 0;
  };
  static OwnPicture ownPicture(const MeasuredText& t, double left, double top);
  // The box of the text's letters' pixels (at half opacity or more) on which a picture drawn after
  // it drew (its measured pixels), or an empty box.
  Box underPicture(const MeasuredText& t, double left, double top, const MeasuredText& picture) const;
  Box diffBox(const std::vector<uint32_t>& full, PmBasic* hidden, std::vector<uint8_t>* mask);
};

// Every text sprite of a state and its open substates (depth first, in drawing order), with the
// chain of groups that holds each (outermost first), visible texts only.
struct TextPath {
  PmSprite* text = nullptr;
  std::vector<PmBasic*> holders;
};
std::vector<TextPath> visibleTexts(PmState* state, bool overlayOnly = false);
// The shown pictures of lettering (LocalizedSprite) of a state and its open substates.
std::vector<TextPath> visibleLettering(PmState* state, bool overlayOnly = false);
// Every shown object (a sprite, a group, a text) of a state and its open substates, depth first.
std::vector<PmBasic*> shownObjects(PmState* state);
// The string a text sprite shows ("" for other sprites).
std::string textOf(PmBasic* object);

}  // namespace layoutcheck
