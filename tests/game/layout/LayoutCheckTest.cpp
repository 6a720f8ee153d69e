// The layout check itself, on a made-up screen with one fault of each kind and texts that are
// fine: it must name exactly the faulty texts with the right rule, and measure a text's box from
// its drawn pixels.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "LayoutCheck.h"
#include "TestDirs.h"
#include "core/Trace.h"
#include "game/GlurbInteractable.h"
#include "game/glurbUI/LocalizedSprite.h"
#include "pebblemint/PmCamera.h"
#include "pebblemint/PmG.h"
#include "pebblemint/PmGame.h"
#include "pebblemint/PmSprite.h"
#include "pebblemint/PmState.h"
#include "pebblemint/core/EngineTestSupport.h"
#include "pebblemint/group/PmTypedSpriteGroup.h"
#include "pebblemint/math/PmPoint.h"
#include "pebblemint/system/frontEnds/CameraFrontEnd.h"
#include "pebblemint/text/PmBitmapText.h"
#include "pebblemint/text/PmText.h"
#include "platform/assets/Assets.h"
#include "platform/display/Stage.h"
#include "platform/events/Event.h"
#include "platform/geom/Rectangle.h"

namespace {

using layoutcheck::Finding;
using layoutcheck::LayoutCheck;

class CheckedState : public PmState {
  PM_CLASS(CheckedState)
};
PM_CLASS_DEF_INLINE(CheckedState, PmState, "layoutcheck.CheckedState")

class LayoutCheckTest : public ::testing::Test {
 protected:
  pm::Ref<platform::Stage> stage;
  pm::Ref<PmGame> game;
  int32_t clock = 1000;

  void SetUp() override {
    platform::Assets::setRoot(GLURB_SOURCE_DIR);
    enginetest::resetEngineGlobals();
    stage = pm::make<platform::Stage>(320, 180);
    game = pm::make<PmGame>(320, 180, &CheckedState::staticClass(), 1.0, 60, 60, true, false);
    game->getTimer = [this] { return clock; };
    stage->addChild(*game);
    frame();
  }
  void TearDown() override {
    enginetest::resetEngineGlobals();
    game = nullptr;
    stage = nullptr;
    platform::Assets::setRoot("");
  }
  void frame() {
    clock += 17;
    platform::Event e(platform::Event::ENTER_FRAME);
    game->onEnterFrame(e);
  }
  static pm::Ref<PmText> text(double x, double y, const std::string& s, uint32_t color) {
    auto t = pm::make<PmText>(x, y, 0, s, 8);
    t->set_color(PmColor(color));
    return t;
  }
  static pm::Ref<PmSprite> box(double x, double y, int w, int h, uint32_t color) {
    auto s = pm::make<PmSprite>(x, y);
    s->makeGraphic(w, h, PmColor(color));
    return s;
  }
  static std::vector<std::string> faults(const std::vector<Finding>& findings) {
    std::vector<std::string> out;
    for (const Finding& f : findings) out.push_back(f.rule + ": " + f.text);
    std::sort(out.begin(), out.end());
    return out;
  }
};

}  // namespace

TEST_F(LayoutCheckTest, NamesEachFaultyTextWithItsRuleAndLeavesTheOthers) {
  PmState* screen = game->_state.get();
  screen->add(box(0, 0, 320, 180, 0xFF303040u));         // a dark background
  screen->add(text(10, 10, "Readable", 0xFFFFFFFFu));     // fine
  screen->add(text(10, 40, "First", 0xFFFFFFFFu));        // overlaps the next one
  screen->add(text(14, 44, "Second", 0xFFFFFF00u));
  screen->add(text(290, 80, "Beyond the edge", 0xFFFFFFFFu));
  screen->add(text(10, 120, "Faint", 0xFF3A3A4Au));       // dark grey on the dark background
  // A button: a plate and its label in one group; the first label fits, the second does not.
  auto button = pm::make<PmTypedSpriteGroup>(0, 0);
  button->add(box(150, 10, 80, 16, 0xFF202060u));
  button->add(text(154, 12, "Fits", 0xFFFFFFFFu));
  screen->add(button);
  auto narrow = pm::make<PmTypedSpriteGroup>(0, 0);
  narrow->add(box(150, 40, 30, 16, 0xFF202060u));
  narrow->add(text(152, 42, "Much too long", 0xFFFFFFFFu));
  screen->add(narrow);
  frame();

  LayoutCheck check(stage.get(), game.get());
  std::vector<Finding> findings;
  check.checkScreen("made up", "English", {}, findings);
  EXPECT_EQ(faults(findings), (std::vector<std::string>{"contrast: Faint", "leaves its container: Much too long",
                                                         "off screen: Beyond the edge", "overlap: First"}));
  for (const Finding& f : findings) {
    EXPECT_EQ(f.screen, "made up");
    EXPECT_EQ(f.language, "English");
    EXPECT_FALSE(f.box.empty()) << f.line();
  }
}

TEST_F(LayoutCheckTest, OnlyShownTextsAreLookedAtAndABoxIsItsDrawnPixels) {
  PmState* screen = game->_state.get();
  screen->add(box(0, 0, 320, 180, 0xFF000000u));
  auto t = text(100, 50, "Box", 0xFFFFFFFFu);
  screen->add(t);
  auto hidden = text(100, 100, "Hidden", 0xFFFFFFFFu);
  hidden->set_visible(false);
  screen->add(hidden);
  screen->add(text(100, 120, "", 0xFFFFFFFFu));  // empty: nothing to read
  // A text close under another one but not touching it: no overlap, although a box drawn around
  // each text's field would meet the other's.
  screen->add(text(10, 10, "Upper", 0xFFFFFFFFu));
  screen->add(text(10, 21, "Lower", 0xFFFFFFFFu));
  frame();
  auto texts = layoutcheck::visibleTexts(screen);
  ASSERT_EQ(texts.size(), 3u);  // the hidden and the empty text are not looked at
  EXPECT_EQ(texts[0].text, t.get());
  LayoutCheck check(stage.get(), game.get());
  std::vector<Finding> findings;
  check.checkScreen("shown", "English", {}, findings);
  EXPECT_TRUE(findings.empty()) << (findings.empty() ? "" : findings[0].line());
  EXPECT_EQ(check.draws(), 4);  // the screen once, then once without each of its three texts
}

TEST_F(LayoutCheckTest, TextsUnderALaterCameraTickersInTheWayOfPicturesAndCutTickers) {
  PmState* screen = game->_state.get();
  auto onMain = [](const pm::Ref<PmSprite>& s) {
    auto list = std::make_shared<std::vector<pm::Ref<PmCamera>>>();
    list->push_back(PmG::camera);
    s->set_cameras(list);
    return s;
  };
  screen->add(onMain(box(0, 0, 320, 180, 0xFF303040u)));
  auto beside = onMain(text(10, 50, "Beside", 0xFFFFFFFFu));
  auto under = onMain(text(120, 50, "Under the window", 0xFFFFFFFFu));
  screen->add(beside);
  screen->add(under);
  // A window: a second camera drawn after the main one, opaque, over the middle of the screen.
  auto window = pm::make<PmCamera>(100, 30, 120, 60, 0);
  window->bgColor = 0xFF000000u;
  PmG::cameras->add(window);
  // Travelling texts: one running into a picture, one standing cut at the right edge.
  auto trophy = onMain(box(40, 120, 30, 30, 0xFF103010u));
  screen->add(trophy);
  auto ticker = onMain(text(60, 130, "Ticker", 0xFFFFFFFFu));
  auto cut = onMain(text(290, 160, "Cut_award", 0xFFFFFFFFu));
  for (const auto& t : {ticker, cut}) {
    t->set_moves(true);
    t->velocity->set_x(-1);
    screen->add(t);
  }
  frame();

  struct Case {
    layoutcheck::CheckExtra extra;
    std::vector<std::string> faults;
  };
  layoutcheck::CheckExtra ticking;
  ticking.keepClear = {trophy.get()};
  ticking.travelWhole = true;
  const Case cases[] = {
      // Travelling texts may cross the edges they travel across and the screen's pictures.
      {{}, {"hidden: Under the window"}},
      // A ticker that must keep clear of its pictures and show whole.
      {ticking, {"crosses a picture: Ticker", "hidden: Under the window", "off screen: Cut_award"}},
  };
  for (const Case& c : cases) {
    LayoutCheck check(stage.get(), game.get());
    std::vector<Finding> findings;
    std::vector<layoutcheck::Sighting> seen;
    check.checkScreen("moving", "English", {}, findings, false, {}, c.extra, &seen);
    EXPECT_EQ(faults(findings), c.faults);
    for (const auto& sighting : seen) {
      if (sighting.sprite == beside.get()) {
        EXPECT_TRUE(sighting.readable);
      }
      if (sighting.sprite == under.get()) {
        EXPECT_FALSE(sighting.readable);
      }
    }
  }
}

TEST_F(LayoutCheckTest, TextsMeetingPicturesOfTheirWidgetAndCrossingTheRimOfANamedFrame) {
  PmState* screen = game->_state.get();
  screen->add(box(0, 0, 320, 180, 0xFF303040u));
  // A row: an icon over the first letter of one label, another icon clear of its label.
  auto row = pm::make<PmTypedSpriteGroup>(0, 0);
  row->add(text(24, 20, "Covered", 0xFFFFFFFFu));
  row->add(box(20, 20, 8, 8, 0xFF80C080u));
  row->add(box(88, 20, 8, 8, 0xFF80C080u));
  row->add(text(102, 20, "Clear", 0xFFFFFFFFu));
  screen->add(row);
  // Icons lower than their label's middle row: one beside the label reaching its first letter's
  // lower rows (a fault), one under the label's first letter, its rows below the label's (none).
  auto lower = pm::make<PmTypedSpriteGroup>(0, 0);
  lower->add(text(24, 40, "Reached", 0xFFFFFFFFu));
  lower->add(box(18, 47, 8, 8, 0xFF80C080u));
  lower->add(text(124, 40, "Stacked", 0xFFFFFFFFu));
  lower->add(box(118, 60, 8, 8, 0xFF80C080u));
  screen->add(lower);
  // An award and its icon in groups of their own (the screen names the icons as its widget's).
  auto awards = pm::make<PmTypedSpriteGroup>(0, 0);
  awards->add(text(204, 20, "Award", 0xFFFFFFFFu));
  screen->add(awards);
  auto icons = pm::make<PmTypedSpriteGroup>(0, 0);
  icons->add(box(200, 20, 8, 8, 0xFF80C080u));
  screen->add(icons);
  // Two bands with a rim of 2 pixels: one text stands too high on its band, one inside its face.
  auto high = box(20, 100, 100, 16, 0xFF202060u);
  auto fine = box(160, 100, 100, 16, 0xFF202060u);
  screen->add(high);
  screen->add(fine);
  screen->add(text(30, 95, "Too high", 0xFFFFFFFFu));
  screen->add(text(170, 103, "On its face", 0xFFFFFFFFu));
  frame();

  layoutcheck::CheckExtra named;
  named.widgetPictures = {icons.get()};
  named.frames = {{high.get(), 2, 2}, {fine.get(), 2, 2}};
  struct Case {
    layoutcheck::CheckExtra extra;
    std::vector<std::string> faults;
  };
  const Case cases[] = {
      // The pictures of its own group only; the bands are the screen's own pictures, no frames.
      // The award's icon, not named, still hides its first letter: the award is not whole.
      {{}, {"crosses a picture: Covered", "crosses a picture: Reached", "not whole: Award"}},
      {named,
       {"crosses a frame edge: Too high", "crosses a picture: Award", "crosses a picture: Covered",
        "crosses a picture: Reached"}},
  };
  for (const Case& c : cases) {
    LayoutCheck check(stage.get(), game.get());
    std::vector<Finding> findings;
    check.checkScreen("widgets", "English", {}, findings, false, {}, c.extra);
    EXPECT_EQ(faults(findings), c.faults);
  }
}

// A speech bubble whose tail hangs under its body (a rim of 10 at its bottom): a line in the tail's
// rows crosses its edge, a line in the body does not. A name with a dark drop shadow on a pale bar:
// its shadow carries it, unless the screen names it as standing on its ground alone (then its white
// letters on the pale bar fail at 4.5:1).
TEST_F(LayoutCheckTest, ABubblesTailRowsAndATextJudgedOnItsGround) {
  PmState* screen = game->_state.get();
  screen->add(box(0, 0, 320, 180, 0xFF303040u));
  auto bubble = box(20, 100, 130, 50, 0xFFFBF8FFu);
  screen->add(bubble);
  screen->add(text(26, 104, "In the body", 0xFF202020u));
  screen->add(text(26, 134, "In the tail", 0xFF202020u));
  screen->add(box(170, 100, 120, 16, 0xFFD6D1DDu));
  auto name = text(180, 103, "Pad name", 0xFFFFFFFFu);
  name->setBorderStyle(PmTextBorderStyle::SHADOW, PmColor(0xFF000000u), 1, 1);
  screen->add(name);
  frame();

  layoutcheck::CheckExtra plain;
  plain.frames = {{bubble.get(), 2, 2, false, 10}};
  layoutcheck::CheckExtra ground = plain;
  ground.onGround = {name.get()};
  struct Case {
    layoutcheck::CheckExtra extra;
    std::vector<std::string> faults;
  };
  const Case cases[] = {
      {plain, {"crosses a frame edge: In the tail"}},
      {ground, {"contrast: Pad name", "crosses a frame edge: In the tail"}},
  };
  for (const Case& c : cases) {
    LayoutCheck check(stage.get(), game.get());
    std::vector<Finding> findings;
    check.checkScreen("bubble and bar", "English", {}, findings, false, {}, c.extra);
    EXPECT_EQ(faults(findings), c.faults);
  }
}

// Banners: a gold strip with a dark emblem at its middle (the screen names its box) and a picture of
// lettering over it. Letters standing on the emblem's middle are a fault, a text's as a picture's;
// letters whose gap holds the emblem's middle, or letters across a plain strip, are not.
TEST_F(LayoutCheckTest, LettersOverTheMiddleOfANamedEmblem) {
  PmState* screen = game->_state.get();
  screen->add(box(0, 0, 320, 180, 0xFF303040u));
  // A picture of lettering: outlined blocks (dark rim, light face), one a letter, 8 by 11 pixels;
  // `letters` gives each one's left.
  auto lettering = [](double x, double y, const std::vector<int>& letters) {
    // Made without a file (the missing one's trace kept out of the output): its picture drawn here.
    pm::TraceFunction trace = pm::setTraceFunction([](const pm::Dynamic&, const pm::PosInfos*) {});
    auto picture = pm::make<LocalizedSprite>(x, y);
    pm::setTraceFunction(trace);
    picture->makeGraphic(60, 11, PmColor(0x00000000u), true);
    auto pixels = picture->get_pixels();
    for (int left : letters) {
      pixels->fillRect(platform::Rectangle(left, 0, 8, 11), 0xFF1C1530u);
      pixels->fillRect(platform::Rectangle(left + 1, 1, 6, 9), 0xFFFFE9A3u);
    }
    picture->dirty = true;
    return picture;
  };
  const std::vector<int> across = {0, 10, 20, 30, 40, 50};  // x + 20 to x + 28 stands on the middle
  const std::vector<int> gapped = {0, 10, 40, 50};          // a gap from x + 18 to x + 40
  std::vector<layoutcheck::Box> emblems;
  std::vector<pm::Ref<LocalizedSprite>> pictures;
  const double rows[] = {20, 60, 100};
  for (int i = 0; i < 3; ++i) {
    const double y = rows[i];
    screen->add(box(20, y, 120, 21, 0xFFFFC53Du));  // the strip
    if (i < 2) {
      screen->add(box(70, y, 20, 21, 0xFFC98516u));  // the emblem: a dark square, a light diamond's middle
      screen->add(box(77, y + 7, 6, 7, 0xFFFFE9A3u));
      emblems.push_back({70, static_cast<int>(y), 90, static_cast<int>(y) + 21});
    }
    pictures.push_back(lettering(55, y + 5, i == 1 ? gapped : across));
    screen->add(pictures.back());
  }
  // A text across another named emblem.
  screen->add(box(180, 20, 120, 21, 0xFFFFC53Du));
  screen->add(box(230, 20, 20, 21, 0xFFC98516u));
  emblems.push_back({230, 20, 250, 41});
  auto title = text(215, 24, "Across", 0xFF1C1530u);
  screen->add(title);
  frame();

  layoutcheck::CheckExtra named;
  named.emblems = emblems;
  for (const bool name : {false, true}) {
    LayoutCheck check(stage.get(), game.get());
    std::vector<Finding> findings;
    check.checkScreen("banners", "English", {}, findings, false, {}, name ? named : layoutcheck::CheckExtra{});
    std::vector<const void*> over;
    for (const Finding& f : findings) {
      EXPECT_EQ(f.rule, "over an emblem") << f.line();
      over.push_back(f.object);
    }
    // The check finds no emblem itself: only those the screen names.
    const std::vector<const void*> expected =
        name ? std::vector<const void*>{pictures[0].get(), title.get()} : std::vector<const void*>{};
    EXPECT_EQ(over, expected) << (findings.empty() ? "" : findings[0].line());
  }
}

// "Not whole": a bitmap text whose one-line field drops its second line, a TrueType text wider
// than its field, a wrapped text whose second line lies behind a panel drawn after it, and a bitmap
// and a TrueType text with a letter their fonts lack, which have no missing-letter mark; beside
// them a wrapped text shown whole, and a text under a player's cursor (a pointer: no fault).
TEST_F(LayoutCheckTest, ATextThatDoesNotShowAllOfItsStringIsNotWhole) {
  PmState* screen = game->_state.get();
  screen->add(box(0, 0, 320, 180, 0xFF303040u));
  auto oneLine = pm::make<PmBitmapText>();
  oneLine->setPosition(10, 10);
  oneLine->set_autoSize(false);
  oneLine->set_fieldWidth(60);
  oneLine->set_multiLine(false);
  oneLine->set_text("Bow before the king");
  screen->add(oneLine);
  auto wide = pm::make<PmText>(10, 40, 40, "Blockzauberer", 8);
  wide->set_wordWrap(false);
  wide->set_color(PmColor(0xFFFFFFFFu));
  screen->add(wide);
  auto wrapped = pm::make<PmBitmapText>();
  wrapped->setPosition(10, 70);
  wrapped->set_autoSize(false);
  wrapped->set_fieldWidth(60);
  wrapped->set_text("Mage des jarres volants");
  screen->add(wrapped);
  screen->add(box(5, 78, 80, 30, 0xFF8080C0u));  // over its second line
  auto whole = pm::make<PmBitmapText>();
  whole->setPosition(150, 10);
  whole->set_autoSize(false);
  whole->set_fieldWidth(60);
  whole->set_text("Mage des jarres volants");
  screen->add(whole);
  // Fonts without the missing-letter mark (the engine's own): a letter they lack is drawn as nothing.
  auto dropped = pm::make<PmBitmapText>();
  dropped->setPosition(230, 10);
  dropped->set_text("Glurb \u5317");
  screen->add(dropped);
  auto droppedTrueType = pm::make<PmText>(230, 40, 0, "Tor \u5317", 8);
  droppedTrueType->set_color(PmColor(0xFFFFFFFFu));
  screen->add(droppedTrueType);
  auto pointed = pm::make<PmBitmapText>();
  pointed->setPosition(150, 100);
  pointed->set_text("P4");
  screen->add(pointed);
  auto cursor = box(148, 98, 16, 16, 0xFFE04040u);
  screen->add(cursor);
  frame();

  LayoutCheck check(stage.get(), game.get());
  std::vector<Finding> findings;
  layoutcheck::CheckExtra extra;
  extra.pointers.push_back(cursor.get());
  check.checkScreen("made up", "English", {}, findings, false, {}, extra);
  EXPECT_EQ(faults(findings), (std::vector<std::string>{"not whole: Blockzauberer", "not whole: Bow before the king",
                                                         "not whole: Glurb \u5317", "not whole: Mage des jarres volants",
                                                         "not whole: Tor \u5317"}));
  for (const Finding& f : findings) {
    if (f.text == "Mage des jarres volants") {
      EXPECT_EQ(f.box.x0, 10) << f.line();
    }
  }
}

// A message's line under a button drawn after it is at fault, even where only the foot of its
// letters lies under the button (their top rows showing); a line ending a row above the button, or
// a button drawn under its text (a label over it), is not.
TEST_F(LayoutCheckTest, AMessagesLineUnderAButtonDrawnAfterIt) {
  PmState* screen = game->_state.get();
  screen->add(box(0, 0, 320, 180, 0xFFFFF4D0u));
  struct Message {
    double x, y;
    std::string text;
  };
  const Message messages[] = {{20, 20, "The host has the stage folder, which this machine does not."},
                              {120, 20, "Der Host hat den Arenaordner, dieser Rechner nicht."},
                              {220, 20, "Un dossier, que cette machine n'a pas."}};
  auto message = [&](const Message& m) {
    auto t = pm::make<PmBitmapText>();
    t->setPosition(m.x, m.y);
    t->set_autoSize(false);
    t->set_fieldWidth(80);
    t->set_textColor(PmColor(0xFF000000u));
    t->set_useTextColor(true);
    t->set_text(m.text);
    return t;
  };
  auto button = [&](double x, double y) {
    auto widget = pm::make<GlurbInteractable>();
    widget->add(box(x, y, 60, 20, 0xFF40C080u));
    return widget;
  };
  std::vector<pm::Ref<PmBitmapText>> texts;
  for (const Message& m : messages) texts.push_back(message(m));
  const double lineHeight = texts[0]->get_lineHeight();
  // Each message's last line's foot: its letters' cells end there.
  auto foot = [&](size_t i) {
    texts[i]->get_width();  // lays its lines out
    return texts[i]->y + texts[i]->get_textHeight();
  };
  // Under the foot of the first message's last line (its top rows show); the second's ends a row
  // above its button; the third's button is drawn before it (the text stands over it).
  screen->add(texts[0]);
  screen->add(button(30, foot(0) - lineHeight / 3));
  screen->add(texts[1]);
  screen->add(button(130, foot(1) + 1));
  screen->add(button(230, foot(2) - lineHeight));
  screen->add(texts[2]);
  frame();

  LayoutCheck check(stage.get(), game.get());
  std::vector<Finding> findings;
  check.checkScreen("made up", "English", {}, findings);
  std::vector<std::string> underButtons;
  for (const Finding& f : findings)
    if (f.rule == "under a button") underButtons.push_back(f.text);
  EXPECT_EQ(underButtons, std::vector<std::string>{messages[0].text});
}
