// The player join screen and its icons on a running engine: icon places, steering into the
// cauldron and the ready order with its labels, starting with the ready players (cursors, active
// inputs, the slide into the game mode select), the idle time-out, ESCAPE, the configuration mode,
// pads that fidget, change binding set, arrive and leave.
#include <gtest/gtest.h>

#include "MenuTestSupport.h"
#include "game/GlurbCharacter.h"
#include "game/states/PlayerNumState.h"

using menutest::MarkerState;
using menutest::MenuTest;

namespace {

class JoinScreenTest : public MenuTest {
 protected:
  pm::Ref<PlayerNumState> screen;

  void SetUp() override {
    MenuTest::SetUp();
    PmG::switchState(pm::make<PlayerNumState>());
    frame();
    screen = pm::Ref<PlayerNumState>(current<PlayerNumState>());
    ASSERT_TRUE(screen);
  }
  void TearDown() override {
    screen = nullptr;
    MenuTest::TearDown();
  }
  InputIcon& icon(int i) { return *screen->icons().at(static_cast<size_t>(i)); }
  // Holds the player's down key until its icon is inside the cauldron.
  void sink(const std::string& player) {
    key(player, 7, true);
    frames(70);
    key(player, 7, false);
    frame();
  }
  void lift(const std::string& player) {
    key(player, 6, true);
    frames(40);
    key(player, 6, false);
    frame();
  }
  std::string label(int i) { return icon(i)._text->text; }

  // A new join screen for keyboard players A to H named after `names` (the first names.size() of them).
  void rebuild(const std::vector<std::string>& names) {
    keysOf["E"] = {"Z", "X", "C", "V", "F", "H", "G", "B"};
    keysOf["F"] = {"ONE", "TWO", "THREE", "FOUR", "FIVE", "SIX", "SEVEN", "EIGHT"};
    keysOf["G"] = {"F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8"};
    keysOf["H"] = {"NINE", "ZERO", "MINUS", "PLUS", "LBRACKET", "RBRACKET", "SEMICOLON", "QUOTE"};
    GlurbInputManager::inputs.clear();
    keyboards.clear();
    for (size_t i = 0; i < names.size(); ++i) {
      auto p = pm::make<PlayerInputObject>();
      p->setMappingsID(menutest::keySet(names[i], 1, keysOf[std::string(1, static_cast<char>('A' + i))]), 0);
      keyboards.push_back(p);
      GlurbInputManager::inputs.push_back(p);
    }
    PmG::switchState(pm::make<PlayerNumState>());
    frame();
    screen = pm::Ref<PlayerNumState>(current<PlayerNumState>());
    ASSERT_TRUE(screen);
  }
  struct Box {
    double x, y, width, height;
  };
  static Box boxOf(const PmSprite* t) { return Box{t->x, t->y, t->width, t->height}; }
  // Where a label's text is drawn.
  static Box box(const InputIcon& i) { return boxOf(i._text->getSprite()); }
  static bool overlap(const Box& a, const Box& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
  }
  int memberIndex(PmBasic* member) {
    for (int32_t i = 0; i < screen->length; ++i)
      if (screen->memberAt(i).get() == member) return i;
    return -1;
  }
};

// The longest names of the shipped binding sets, and one of a player's own that is too long.
const std::vector<std::string> kLongNames = {"Buffalo Super Famicom", "PlayStation-style pad", "Switch Pro Controller",
                                             "Guitar Hero X-Plorer",  "arrow & . / keys",      "my very own keys for the left hand"};

TEST(InputIconPlace, RowsOfSevenShiftedAndBlocksInterleaved) {
  struct Case {
    int index;
    double x, y;
  } cases[] = {{0, 60, 10}, {5, 260, 10}, {6, 40, 35}, {12, 280, 35}, {13, 20, 60}, {20, 40, 13}, {27, 30, 38}, {34, 50, 63}};
  for (const auto& c : cases) {
    EXPECT_EQ(InputIcon::placeX(c.index), c.x) << c.index;
    EXPECT_EQ(InputIcon::placeY(c.index), c.y) << c.index;
  }
}

TEST_F(JoinScreenTest, EveryInputHasAnIconWithItsBindingName) {
  auto icons = screen->icons();
  ASSERT_EQ(icons.size(), 4u);
  const char* names[] = {"A", "B", "C", "D"};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(icons[i]->getInput(), keyboards[i]);
    EXPECT_EQ(label(i), names[i]);
    EXPECT_EQ(icons[i]->x, InputIcon::placeX(i));
    EXPECT_EQ(icons[i]->y, InputIcon::placeY(i));
    EXPECT_EQ(icons[i]->_text->textColor, static_cast<uint32_t>(GlurbCharacter::choosePlayerColor(i)));
    EXPECT_FALSE(icons[i]->_body->visible);
  }
  EXPECT_TRUE(InputIcon::ReadyList.empty());
  EXPECT_FALSE(screen->waitForEnter->visible) << "hidden by the first step";
  EXPECT_TRUE(screen->explainControls->visible);
  EXPECT_TRUE(GlurbInputManager::detectDevices);
}

TEST_F(JoinScreenTest, NamesOfAFullRowNeverPrintOverEachOtherOrTheBanner) {
  rebuild(kLongNames);
  auto all = screen->icons();
  ASSERT_EQ(all.size(), 6u);
  for (size_t i = 0; i < all.size(); ++i) {
    const Box a = box(*all[i]);
    EXPECT_TRUE(all[i]->_text->visible) << kLongNames[i];
    EXPECT_LE(a.height, InputIcon::LABEL_BAND) << kLongNames[i] << ": two lines at most";
    EXPECT_GE(a.x, 0);
    EXPECT_LE(a.x + a.width, PmG::width);
    EXPECT_LE(a.y + a.height, screen->becomeGlurb->y) << kLongNames[i];
    if (i < 5) {
      EXPECT_EQ(all[i]->_text->text, kLongNames[i]) << "shipped names fit whole";
    }
    for (size_t j = i + 1; j < all.size(); ++j) EXPECT_FALSE(overlap(a, box(*all[j]))) << kLongNames[i] << " / " << kLongNames[j];
  }
  EXPECT_EQ(all[5]->_text->text.substr(0, 15), "my very own key");
  EXPECT_EQ(all[5]->_text->text.substr(all[5]->_text->text.size() - 3), "...");
  // Under configuration mode the message stands where the banner was, clear of the names too.
  tap("BACKSPACE");
  const Box message = boxOf(screen->configMessage->getSprite());
  for (const auto& icon : all) EXPECT_FALSE(overlap(box(*icon), message)) << icon->_text->text;
}

TEST_F(JoinScreenTest, ReadyLabelsStandBesideTheCreaturesUnderTheBannerInFrontOfTheCauldron) {
  rebuild(kLongNames);
  EXPECT_GT(memberIndex(screen->iconLabels.get()), memberIndex(screen->cauldronFront.get()));
  for (const char* p : {"A", "B", "C", "D", "E", "F"}) sink(p);
  ASSERT_EQ(InputIcon::ReadyList.size(), 6u);
  const double bannerBottom = screen->becomeGlurb->y + screen->becomeGlurb->height;
  // The glyphs of a ready label ("P1" is far narrower than its centred field).
  auto glyphs = [](const InputIcon& icon) {
    const Box a = box(icon);
    const double w = icon._text->get_textSpriteWidth();
    return Box{a.x + a.width / 2 - w / 2, a.y, w, a.height};
  };
  std::vector<Box> labels, bodies;
  for (const auto& icon : screen->icons()) bodies.push_back(Box{icon->x - 8, icon->y - 8, 16, 16});
  // The creatures at the rim, deep in and at both ends of the cauldron: a label beside each, in the
  // screen, under the banner and over the cauldron's front, clear of the other labels and creatures.
  for (double depth : {101.0, InputIcon::READY_LOWEST}) {
    labels.clear();
    for (const auto& icon : screen->icons()) icon->setPosition(icon->x, depth);
    frame();
    for (const auto& icon : screen->icons()) {
      ASSERT_TRUE(icon->isReady());
      const Box text = glyphs(*icon);
      EXPECT_TRUE(icon->_text->visible);
      EXPECT_GE(text.y, bannerBottom) << icon->_text->text << " under the banner";
      EXPECT_LE(text.y + text.height, InputIcon::READY_LABEL_BOTTOM);
      EXPECT_GE(text.x, 0);
      EXPECT_LE(text.x + text.width, PmG::width);
      for (const auto& body : bodies) {
        Box b = body;
        b.y = depth - 8;
        EXPECT_FALSE(overlap(text, b)) << icon->_text->text << " beside, not over, a creature: " << text.x << ","
                                       << text.y << " " << text.width << "x" << text.height << " / " << b.x << "," << b.y;
      }
      for (const auto& other : labels) EXPECT_FALSE(overlap(text, other));
      labels.push_back(text);
    }
  }
  // At the right end of the screen the label goes to the creature's left.
  InputIcon& last = *screen->icons().back();
  last.setPosition(PmG::width - 10, 105);
  frame();
  EXPECT_LE(glyphs(last).x + glyphs(last).width, last.x - 8);
  // Held down, the creature goes no lower than where its whole body shows above the cauldron's
  // front, its label over it.
  key("A", 7, true);
  frames(120);
  key("A", 7, false);
  frame();
  EXPECT_EQ(icon(0).y, InputIcon::READY_LOWEST);
  EXPECT_LE(box(icon(0)).y + box(icon(0)).height, InputIcon::READY_LABEL_BOTTOM);
  // Back out, the name returns under the picture in its band.
  key("B", 6, true);
  frames(60);
  key("B", 6, false);
  frame();
  ASSERT_FALSE(icon(1).isReady());
  EXPECT_EQ(label(1), kLongNames[1]);
  EXPECT_EQ(box(icon(1)).y, icon(1).y + InputIcon::LABEL_TOP + InputIcon::LABEL_BAND);
}

TEST_F(JoinScreenTest, WithMoreIconsThanARowOnlyTheNameOfTheIconUsedLastShows) {
  rebuild({"A", "B", "C", "D", "E", "F", "G", "H"});
  auto visibleNames = [&] {
    std::vector<std::string> out;
    for (const auto& icon : screen->icons())
      if (icon->_text->visible) out.push_back(icon->_text->text);
    return out;
  };
  EXPECT_TRUE(visibleNames().empty());
  tapAction("G", 0);
  EXPECT_EQ(visibleNames(), std::vector<std::string>{"G"});
  key("B", 5, true);
  frame();
  key("B", 5, false);
  frame();
  EXPECT_EQ(visibleNames(), std::vector<std::string>{"B"});
  // Ready players keep their labels; a pad plugged in now shows its name.
  sink("H");
  EXPECT_EQ(visibleNames(), std::vector<std::string>{"P1"});
  auto pad = pm::make<PlayerInputObject>();
  GlurbInputManager::onConnect->dispatch(pad);
  frame();
  EXPECT_EQ(visibleNames(), (std::vector<std::string>{"P1", "UNMAPPED"}));
  // Down to one row, every name shows again.
  for (size_t i = 0; i < 3; ++i) GlurbInputManager::onDisconnect->dispatch(keyboards[i]);
  frame();
  EXPECT_EQ(visibleNames(), (std::vector<std::string>{"D", "E", "F", "G", "P1", "UNMAPPED"}));
}

TEST_F(JoinScreenTest, ReadyOrderIsTheOrderOfArrivalAndLabelsCloseUp) {
  sink("C");
  sink("A");
  sink("B");
  ASSERT_EQ(InputIcon::ReadyList.size(), 3u);
  EXPECT_EQ(InputIcon::ReadyList[0].get(), &icon(2));
  EXPECT_EQ(InputIcon::ReadyList[1].get(), &icon(0));
  EXPECT_EQ(InputIcon::ReadyList[2].get(), &icon(1));
  EXPECT_EQ(label(2), "P1");
  EXPECT_EQ(label(0), "P2");
  EXPECT_EQ(label(1), "P3");
  EXPECT_TRUE(icon(0)._body->visible);
  EXPECT_FALSE(icon(0)._icon->visible);
  EXPECT_EQ(icon(0)._body->animation->get_frameIndex(), 1);
  EXPECT_TRUE(screen->waitForEnter->visible);
  EXPECT_FALSE(screen->explainControls->visible);

  // P1 climbs out: the others move up; the leaver shows its name again in its last colour.
  lift("C");
  ASSERT_EQ(InputIcon::ReadyList.size(), 2u);
  EXPECT_EQ(label(0), "P1");
  EXPECT_EQ(label(1), "P2");
  EXPECT_EQ(icon(1)._body->animation->get_frameIndex(), 1);
  EXPECT_EQ(icon(0)._text->textColor, static_cast<uint32_t>(GlurbCharacter::choosePlayerColor(0)));
  EXPECT_EQ(label(2), "C");
  EXPECT_EQ(icon(2)._text->textColor, static_cast<uint32_t>(GlurbCharacter::choosePlayerColor(0)));
  EXPECT_TRUE(icon(2)._icon->visible);
  // A later arrival takes the next free label.
  sink("D");
  EXPECT_EQ(label(3), "P3");
}

TEST_F(JoinScreenTest, TheLineItselfChangesNothingAndIconsStayInTheirArea) {
  InputIcon& a = icon(0);
  a.setPosition(60, 100);
  frame();
  EXPECT_FALSE(a.isReady());
  sink("A");
  ASSERT_TRUE(a.isReady());
  a.setPosition(a.x, 100);
  frame();
  EXPECT_TRUE(a.isReady()) << "exactly on the line: still ready";
  key("A", 7, true);
  key("A", 4, true);
  frames(120);
  EXPECT_EQ(a.y, InputIcon::READY_LOWEST);  // a ready creature stays in sight
  EXPECT_EQ(a.x, 10);
  key("A", 7, false);
  key("A", 4, false);
}

TEST_F(JoinScreenTest, NothingStartsWithOneReadyPlayer) {
  sink("A");
  tapAction("A", 3);
  tap("ENTER");
  frames(30);
  EXPECT_TRUE(current<PlayerNumState>());
  EXPECT_FALSE(screen->waitForEnter->visible);
  EXPECT_EQ(PlayerCursors::Cursors, nullptr);
}

TEST_F(JoinScreenTest, StartHandsTheReadyPlayersInOrderWithCursorsToTheModeSelect) {
  sink("D");
  sink("B");
  // Start pressed by a player whose icon is outside the cauldron.
  key("A", 3, true);
  frame();
  key("A", 3, false);
  ASSERT_TRUE(PlayerCursors::Cursors);
  EXPECT_TRUE(GlurbInteractable::CursorMode);
  auto& cursors = PlayerCursors::Cursors->_cursors;
  ASSERT_EQ(cursors.size(), 2u);
  EXPECT_EQ(cursors[0]->input, keyboards[3]);
  EXPECT_EQ(cursors[1]->input, keyboards[1]);
  auto active = GlurbInputManager::get_activeInputs();
  ASSERT_EQ(active->size(), 2u);
  EXPECT_EQ((*active)[0], PlayerInputSource::Local(keyboards[3]));
  EXPECT_EQ((*active)[1], PlayerInputSource::Local(keyboards[1]));
  EXPECT_FALSE(icon(3)._body->visible);
  EXPECT_FALSE(icon(3)._text->visible);
  EXPECT_TRUE(icon(0)._icon->visible);
  frames(40);
  EXPECT_LT(icon(0).x, 0) << "a waiting icon slides out to the left";
  for (int i = 0; i < 200 && !current<GameModeState>(); ++i) frame();
  ASSERT_TRUE(current<GameModeState>());
  EXPECT_EQ(current<GameModeState>()->_cursors, PlayerCursors::Cursors);
}

TEST_F(JoinScreenTest, EnterAgainDuringTheSlideMakesASecondScreenButTheFirstIsShown) {
  sink("A");
  sink("B");
  tap("ENTER");
  pm::Ref<PmState> first = screen->_next;
  ASSERT_TRUE(first);
  tap("ENTER");
  pm::Ref<PmState> second = screen->_next;
  EXPECT_NE(first, second);
  for (int i = 0; i < 200 && !current<GameModeState>(); ++i) frame();
  EXPECT_EQ(PmG::get_state(), first.get());
  screen = nullptr;
  EXPECT_EQ(second->refCount(), 1) << "the unused screen is let go";
}

TEST_F(JoinScreenTest, IdleTimeOutIsTenSecondsThenSixtyAfterActivity) {
  frames(9 * 60);
  EXPECT_TRUE(current<PlayerNumState>());
  frames(70);
  ASSERT_TRUE(currentMarker());
  EXPECT_EQ(currentMarker()->name, "title");
}

TEST_F(JoinScreenTest, ActivityExtendsTheIdleTimeAndAHeldDirectionKeepsItAlive) {
  tapAction("A", 0);
  frames(50 * 60);
  EXPECT_TRUE(current<PlayerNumState>());
  key("B", 5, true);  // held against the right edge for a long time
  frames(70 * 60);
  key("B", 5, false);
  EXPECT_TRUE(current<PlayerNumState>());
  frames(61 * 60);
  ASSERT_TRUE(currentMarker());
  EXPECT_EQ(currentMarker()->name, "title");
}

TEST_F(JoinScreenTest, EscapeGoesBackAtOnceAlsoDuringTheStartSlide) {
  sink("A");
  sink("B");
  tap("ENTER");
  keyName("ESCAPE", true);
  frame();
  EXPECT_EQ(screen->escapeIcon->animation->get_frameIndex(), 1);
  frame();
  ASSERT_TRUE(currentMarker());
  EXPECT_EQ(currentMarker()->name, "title");
  keyName("ESCAPE", false);
}

TEST_F(JoinScreenTest, BackspaceTogglesConfigurationOnlyWhileNobodyIsReady) {
  tap("BACKSPACE");
  EXPECT_TRUE(InputIcon::ConfigMode);
  EXPECT_TRUE(screen->configMessage->visible);
  EXPECT_FALSE(screen->becomeGlurb->visible);
  const double y = icon(0).y;
  key("A", 7, true);
  frames(30);
  key("A", 7, false);
  EXPECT_EQ(icon(0).y, y) << "icons stand still in configuration mode";
  tap("BACKSPACE");
  EXPECT_FALSE(InputIcon::ConfigMode);
  EXPECT_TRUE(screen->becomeGlurb->visible);
  sink("A");
  tap("BACKSPACE");
  EXPECT_FALSE(InputIcon::ConfigMode);
}

TEST_F(JoinScreenTest, ConfigurationModeDoesNotCountAsActivity) {
  tap("BACKSPACE");
  key("A", 7, true);
  frames(11 * 60);
  key("A", 7, false);
  ASSERT_TRUE(currentMarker());
  EXPECT_EQ(currentMarker()->name, "title");
}

TEST_F(JoinScreenTest, PadsArriveFidgetGetABindingSetAndLeave) {
  addPad(3);
  auto pad = pm::make<PlayerInputObject>(3, &GlurbInputManager::gamepadBindings);
  ASSERT_FALSE(pad->mapped);
  GlurbInputManager::inputs.push_back(pad);
  GlurbInputManager::onConnect->dispatch(pad);
  ASSERT_EQ(screen->icons().size(), 5u);
  InputIcon& p = icon(4);
  EXPECT_EQ(p.x, InputIcon::placeX(4));
  EXPECT_EQ(label(4), "UNMAPPED");

  // Held buttons make it wander, but it never joins and counts as no activity.
  const double x0 = p.x, y0 = p.y;
  padStep(3, {{1, true}, {2, true}});
  frames(10);
  EXPECT_TRUE(p.x != x0 || p.y != y0);
  p.setPosition(p.x, 150);
  frames(5);
  EXPECT_FALSE(p.isReady());
  padStep(3, {{1, false}, {2, false}});

  // Configuration mode: a button press moves the pad to the first set that names it.
  GlurbInputManager::gamepadBindings = {menutest::padSet("Pad one", 20), menutest::padSet("Pad two", 21)};
  tap("BACKSPACE");
  padStep(3, {{5, true}});
  frame();
  padStep(3, {{5, false}});
  frame();
  EXPECT_TRUE(pad->mapped);
  EXPECT_EQ(label(4), "Pad one");
  EXPECT_EQ(p._icon->animation->get_frameIndex(), 20);
  padStep(3, {{5, true}});
  frame();
  padStep(3, {{5, false}});
  frame();
  EXPECT_EQ(label(4), "Pad two");
  tap("BACKSPACE");

  // Now it steers like any mapped input.
  sink("A");
  p.setPosition(p.x, 98);
  padStep(3, {}, {{1, 1.0}});
  frames(10);
  padStep(3, {}, {{1, 0.0}});
  frame();
  ASSERT_TRUE(p.isReady());
  EXPECT_EQ(label(4), "P2");

  // Unplugged while ready: its icon goes and the later players would move up.
  GlurbInputManager::onDisconnect->dispatch(pad);
  EXPECT_EQ(screen->icons().size(), 4u);
  EXPECT_EQ(InputIcon::ReadyList.size(), 1u);
  // The next new icon takes the place of index 4 again.
  auto pad2 = pm::make<PlayerInputObject>(3, &GlurbInputManager::gamepadBindings);
  GlurbInputManager::onConnect->dispatch(pad2);
  EXPECT_EQ(icon(4).x, InputIcon::placeX(4));
}

TEST_F(JoinScreenTest, RemovedReadyIconRenumbersTheRest) {
  sink("A");
  sink("B");
  sink("C");
  GlurbInputManager::onDisconnect->dispatch(keyboards[0]);
  ASSERT_EQ(InputIcon::ReadyList.size(), 2u);
  EXPECT_EQ(InputIcon::ReadyList[0]->getInput(), keyboards[1]);
  EXPECT_EQ(InputIcon::ReadyList[0]->_text->text, "P1");
  EXPECT_EQ(InputIcon::ReadyList[1]->_text->text, "P2");
}

TEST_F(JoinScreenTest, TheSignalListenersEndWithTheScreen) {
  PmG::switchState(pm::make<menutest::EmptyState>());
  frame();
  auto pad = pm::make<PlayerInputObject>();
  GlurbInputManager::onConnect->dispatch(pad);
  EXPECT_EQ(screen->icons().size(), 0u) << "destroyed and no longer listening";
}

}  // namespace
