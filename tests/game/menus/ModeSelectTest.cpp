// The game mode select in a local game on a running engine: the buttons, their places, slide-ins
// and links, the first selection in either regime, the pictures (places, rests, the folder rules),
// the feedback, the settings each mode builds and where each press leads.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <set>

#include "TestDirs.h"
#include "MenuTestSupport.h"
#include "game/CharacterDataMap.h"
#include "game/GameModeSelectAssetPaths.h"
#include "game/states/optionMenu/OptionState.h"
#include "platform/display/BitmapData.h"
#include "platform/fs/FileSystem.h"

using menutest::MarkerState;
using menutest::MenuTest;

namespace {

// Fixture for the tests that drive a real GameModeState. A test calls open(), acts on the buttons
// through `screen`, then uses leadsTo() to see which marker screen the route overrides put in
// place of the next one. open() may be called again in the same test, which replaces the marker
// shown before.
class ModeSelectTest : public MenuTest {
 protected:
  // Keeps the opened screen alive for the test, also after the game has moved on to a marker
  // screen.
  pm::Ref<GameModeState> screen;

  // Opens the screen with the first two keyboard players, in cursor mode unless told otherwise.
  void open(bool cursorMode = true) {
    // The inputs must be active before the screen is made: it builds its cursors from them, and
    // the settings get one pick list for each.
    GlurbInputManager::set_activeInputs(std::make_shared<GlurbInputManager::SourceList>(
        GlurbInputManager::SourceList{PlayerInputSource::Local(keyboards[0]), PlayerInputSource::Local(keyboards[1])}));
    GlurbInteractable::setCursorMode(cursorMode);
    // Without cursors one player steers the selection, so the input has to be named here.
    if (!cursorMode) GlurbInteractable::setInput(keyboards[0]);
    PmG::switchState(pm::make<GameModeState>());
    // The switch is only a request until the engine's next step. After this step the new screen is
    // current and its slide-ins have moved once.
    frame();
    screen = pm::Ref<GameModeState>(current<GameModeState>());
    ASSERT_TRUE(screen);
  }
  void TearDown() override {
    // Our reference goes first, so the screen can be released while the base class still has the
    // game and stage running.
    screen = nullptr;
    MenuTest::TearDown();
  }
  // Runs until a marker screen shows (at most `limit` frames); its name, or "".
  std::string leadsTo(int limit = 120) {
    // The marker is checked before each step, so a marker that is already current ends the loop at
    // once. The default of 120 steps is two seconds, enough for the leaving animations.
    for (int i = 0; i < limit && !currentMarker(); ++i) frame();
    return currentMarker() ? currentMarker()->name : "";
  }
};

// Checks the order of the button list, the start and rest places and the direction links. The list
// order is not the order on screen: swap follows shuffle in the list, but it rests to the right of
// options.
TEST_F(ModeSelectTest, LocalLayoutSlidesInFromTheRightAndLinksTheColumn) {
  open();
  auto& s = *screen;
  ASSERT_EQ(s._easyButtons.size(), 7u);
  std::vector<GlurbFancyButton*> order = {s._backButton.get(), s._elimButton.get(), s._shuffleButton.get(),
                                          s._swapButton.get(), s._monoButton.get(), s._rushButton.get(),
                                          s._optionsButton.get()};
  for (size_t i = 0; i < order.size(); ++i) EXPECT_EQ(s._easyButtons[i].get(), order[i]) << i;
  // One step in: every button is still far right, each started 20 pixels further out.
  EXPECT_GT(s._swapButton->x, 440);
  // At 150 pixels a second one step covers 2.5 pixels, so options, starting at 430, is at about
  // 427.5 here.
  EXPECT_GT(s._optionsButton->x, 420);
  EXPECT_GT(s._backButton->x, 320);
  // Five seconds outlast the longest slide: options travels from 430 to 31, 399 pixels or 2.66 s.
  frames(5 * 60);
  struct Place {
    GlurbFancyButton* b;
    double x, y;
  } places[] = {{s._backButton.get(), 3, 2},    {s._elimButton.get(), 23, 30},  {s._shuffleButton.get(), 8, 59},
                {s._monoButton.get(), 23, 89},  {s._rushButton.get(), 2, 119},  {s._swapButton.get(), 113, 149},
                {s._optionsButton.get(), 31, 151}};
  for (const auto& p : places) {
    // The comparison is exact on purpose: a slide has to finish on its rest place, not within a
    // step of it.
    EXPECT_EQ(p.b->x, p.x);
    EXPECT_EQ(p.b->y, p.y);
  }
  EXPECT_EQ(s._elimButton->up.get(), s._backButton.get());
  EXPECT_EQ(s._shuffleButton->up.get(), s._elimButton.get());
  // Down from shuffle leads to monobattle, past swap, which is reached from options with right and
  // leads up to rush.
  EXPECT_EQ(s._shuffleButton->down.get(), s._monoButton.get());
  EXPECT_EQ(s._monoButton->down.get(), s._rushButton.get());
  EXPECT_EQ(s._rushButton->down.get(), s._optionsButton.get());
  EXPECT_EQ(s._optionsButton->right.get(), s._swapButton.get());
  EXPECT_EQ(s._swapButton->up.get(), s._rushButton.get());
  EXPECT_EQ(s.title->y, 2);
  EXPECT_FALSE(GlurbInputManager::detectDevices);
}

TEST_F(ModeSelectTest, SlideInsStartTwentyPixelsApartAndMoveAt150PixelsASecond) {
  open();
  auto& s = *screen;
  // The first step moved each button by the same distance: 150 px/s for its own duration.
  struct Start {
    // `from` is the x where the slide starts, `to` the x where it rests. The starts run from 330
    // to 450 in steps of 20.
    GlurbFancyButton* b;
    double from, to;
  } starts[] = {{s._backButton.get(), 330, 3},     {s._elimButton.get(), 350, 23}, {s._shuffleButton.get(), 370, 8},
                {s._monoButton.get(), 390, 23},    {s._rushButton.get(), 410, 2},  {s._optionsButton.get(), 430, 31},
                {s._swapButton.get(), 450, 113}};
  for (const auto& st : starts) {
    auto distance = st.from - st.to;
    EXPECT_LE(st.b->x, st.from);
    // `from` less the distance is the rest place, so the two checks together keep x within the
    // path: 3 to 330 for the back button.
    EXPECT_GE(st.b->x, st.from - distance) << "between start and rest";
  }
  // The back button, nearest, rests first: 327 px at 150 px/s is 2.18 s.
  frames(120);
  // With the step in open() this is 121 steps, about 302 of the 327 pixels, so the button is still
  // on its way. Twenty more steps take it past the 131 it needs.
  EXPECT_NE(s._backButton->x, 3);
  frames(20);
  EXPECT_EQ(s._backButton->x, 3);
}

TEST_F(ModeSelectTest, CursorModeStartsWithTheHintAndNoSelection) {
  open(true);
  EXPECT_EQ(screen->speechText->text, "Select a game mode");
  for (const auto& b : screen->_easyButtons) EXPECT_FALSE(b->get_selected());
  ASSERT_TRUE(screen->_cursors);
  EXPECT_EQ(screen->_cursors->_buttons.size(), 7u);
  // The same object, not an equal one: the screen shares the static cursors instead of keeping a
  // set of its own.
  EXPECT_EQ(screen->_cursors, PlayerCursors::Cursors) << "made from the active inputs when none exist";
  EXPECT_EQ(screen->_cursors->_cursors.size(), 2u);
}

// With no cursors to point at a button, one has to be selected from the start, and the bubble
// shows that button's description in place of the general hint.
TEST_F(ModeSelectTest, DirectionalModeStartsOnShuffle) {
  open(false);
  EXPECT_TRUE(screen->_shuffleButton->get_selected());
  EXPECT_EQ(screen->speechText->text, "Play through all glurbs in a random order!");
  EXPECT_FALSE(screen->_cursors);
}

TEST_F(ModeSelectTest, ExistingCursorsGatherAtTheTopRightAndTakeTheButtons) {
  PlayerCursors::InputList inputs = {keyboards[0], keyboards[1]};
  PlayerCursors::PointList places = {pm::make<PmPoint>(60, 150), pm::make<PmPoint>(100, 150)};
  GlurbInteractable::setCursorMode(true);
  // Made before the screen and without buttons, so the test can tell that the screen adopts this
  // set and hands it its own seven buttons. open() is not used here because no active inputs are
  // needed.
  auto cursors = pm::make<PlayerCursors>(&inputs, PlayerCursors::ButtonList{}, nullptr, &places);
  PmG::switchState(pm::make<GameModeState>());
  // A second and a half, for the cursors to travel from their places at the lower left to the
  // gathering point.
  frames(90);
  screen = pm::Ref<GameModeState>(current<GameModeState>());
  ASSERT_TRUE(screen);
  EXPECT_EQ(screen->_cursors, cursors);
  EXPECT_EQ(cursors->_buttons.size(), 7u);
  // On a circle of 16 around the start, except where that would put a body over the right edge.
  for (const auto& c : cursors->_cursors) {
    EXPECT_LE(c->position->distanceTo(&GameModeState::cursorStart()), 16.01);
    // The lower bound leaves room for a cursor that the right edge pulls inwards, up to two pixels
    // nearer than 16. The 0.01 in both bounds absorbs rounding.
    EXPECT_GE(c->position->distanceTo(&GameModeState::cursorStart()), 13.99);
    EXPECT_LE(c->body->x + 16, 320);
  }
}

TEST_F(ModeSelectTest, FeedbackChangesThePictureEveryTimeAndHopsTheBubble) {
  open(false);
  auto& s = *screen;
  // With fewer than two pictures the feedback keeps the one it has, and the checks for a change
  // below could not hold.
  ASSERT_GE(s.bigGlurbs.size(), 2u);
  EXPECT_NE(s.visibleGlurb, s.bigGlurbs.front()) << "the first picture is never shown first";
  for (int i = 0; i < 4; ++i) {
    auto before = s.visibleGlurb;
    s._elimButton->select();  // the same button again still changes the picture
    EXPECT_NE(s.visibleGlurb, before);
    // The selection puts the bubble at 35 at once; half a second later it is back at its rest
    // place, 32.
    EXPECT_EQ(s.speechBubble->y, 35);
    EXPECT_EQ(s.speechText->text, "Pick glurbs before the match, survive as long as possible");
    frames(30);
    EXPECT_EQ(s.speechBubble->y, 32);
    const double h = s.visibleGlurb->height;
    // Pictures up to 96 high are centred 48 above the bottom edge, taller ones stand on it. A
    // height of 40 gives 180 - 48 - 20 = 112, a height of 120 gives 60. Half of an odd height is
    // truncated.
    EXPECT_EQ(s.visibleGlurb->y, h <= 96 ? 180 - 48 - static_cast<int>(h / 2) : 180 - h);
  }
  s._backButton->select();
  EXPECT_EQ(s.speechText->text, "Back");
}

// Fixture for loadPictures() on a folder whose contents the test decides. The engine runs from the
// source tree; the asset root points at the temporary folder only while pictures are loaded.
class PictureFolder : public MenuTest {
 protected:
  std::string root;
  void SetUp() override {
    MenuTest::SetUp();
    // The process id keeps test processes that run at the same time out of each other's folder.
    root = std::string(GLURB_BINARY_DIR) + "/mode_pictures_" + std::to_string(::getpid());
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root + "/assets/pics");
  }
  void TearDown() override {
    // The root goes back before the folder is deleted, and before the base class takes its last
    // engine step. This also covers a test that changed the root itself.
    platform::Assets::setRoot(GLURB_SOURCE_DIR);
    std::filesystem::remove_all(root);
    MenuTest::TearDown();
  }
  void picture(const std::string& name, int w, int h) {
    platform::BitmapData::create(w, h, true, 0xFF336699u)->savePng(root + "/assets/pics/" + name);
  }
  std::vector<pm::Ref<PmSprite>> load() {
    platform::Assets::setRoot(root);
    auto out = GameModeState::loadPictures("assets/pics/");
    platform::Assets::setRoot(GLURB_SOURCE_DIR);
    return out;
  }
};

// The three widths lie below, on and just over the limit of 160. The checks by index expect the
// pictures in the order of their names.
TEST_F(PictureFolder, PlacesPicturesBelowTheScreenWithAnOffsetUpTo160Wide) {
  picture("a.png", 100, 40);
  picture("b.png", 160, 40);
  picture("c.png", 161, 40);
  platform::FileSystem::writeAllText(root + "/assets/pics/notes.txt", "not a picture");
  // Has the right extension but no image data, so it must be dropped by failing to decode, not by
  // its name.
  platform::FileSystem::writeAllText(root + "/assets/pics/broken.png", "not a picture either");
  std::filesystem::create_directories(root + "/assets/pics/sub");
  std::set<int> offsets;
  for (int run = 0; run < 30; ++run) {
    auto pics = load();
    ASSERT_EQ(pics.size(), 3u) << "non-images and folders are skipped";
    EXPECT_EQ(pics[0]->y, 180);
    // The middle of a picture lies 85 from the right edge: 320 - 85 - 50 = 185 for a width of 100,
    // and the random offset moves it by up to 10 either way.
    EXPECT_GE(pics[0]->x, 175);
    EXPECT_LE(pics[0]->x, 195);
    offsets.insert(static_cast<int>(pics[0]->x) - 185);
    EXPECT_GE(pics[1]->x, 155 - 10);
    EXPECT_LE(pics[1]->x, 155 + 10);
    EXPECT_EQ(pics[2]->x, 154) << "wider than 160: no offset (320 - 85 - 80.5 truncated)";
  }
  // Over 30 loads more than five different offsets must turn up, which a fixed offset, or one
  // drawn once and kept, would not give.
  EXPECT_GT(offsets.size(), 5u);
}

TEST_F(PictureFolder, MissingFolderGivesNoPictures) {
  platform::Assets::setRoot(root);
  EXPECT_TRUE(GameModeState::loadPictures("assets/nowhere/").empty());
}

// Replaces the screen's picture list by hand, first with one picture and then with none, to reach
// the cases the shipped pictures never produce.
TEST_F(ModeSelectTest, FewerThanTwoPicturesNeverRedrawAndNoneShowsNothing) {
  open(false);
  auto& s = *screen;
  // One picture: the feedback keeps it instead of drawing for ever.
  auto only = s.bigGlurbs.front();
  s.bigGlurbs = {only};
  s.visibleGlurb = only;
  s._elimButton->select();
  EXPECT_EQ(s.visibleGlurb, only);
  frames(30);
  // Pictures wait at y 180, just below the screen, so a smaller y means that this one was brought
  // into view.
  EXPECT_LT(only->y, 180);
  // None: nothing to show, the description still changes.
  s.bigGlurbs.clear();
  s.visibleGlurb = nullptr;
  s._monoButton->select();
  EXPECT_EQ(s.visibleGlurb, nullptr);
  EXPECT_EQ(s.speechText->text, "Win the most rounds where everyone is the same glurb.");
  // Leaving the screen must work without a picture as well.
  s._shuffleButton->press(InputButtons::JumpButton);
  EXPECT_EQ(leadsTo(), "stage select");
}

TEST_F(ModeSelectTest, ShippedPicturesAreTheRosterPictures) {
  open();
  EXPECT_EQ(screen->bigGlurbs.size(), 32u);
  EXPECT_TRUE(platform::Assets::exists(GameModeSelectAssetPaths::thief_big__png));
  EXPECT_TRUE(platform::Assets::exists(GameModeSelectAssetPaths::tornado_big__png));
  EXPECT_TRUE(platform::Assets::exists(GameModeSelectAssetPaths::monobattle_button_bg__png));
}

// Needs no engine, as the slot count follows from the settings alone. A stock of 3 gives 3 slots
// and 8 is cut to 5; a time match gives 5 whatever its stock, here 2.
TEST(EliminationSlots, StockUpToFiveTimeFive) {
  struct Case {
    MatchType match;
    int32_t stock, slots;
  } cases[] = {{MatchType::Stock, 3, 3}, {MatchType::Stock, 8, 5}, {MatchType::Stock, 5, 5}, {MatchType::Time, 2, 5}};
  for (const auto& c : cases) {
    auto options = pm::make<GlurbOptions>();
    options->Match = c.match;
    options->Stock = c.stock;
    auto settings = pm::make<GameSettings>(GameMode::Elimination, nullptr, GameSettings::WinConditions{}, options);
    EXPECT_EQ(GameModeState::eliminationSlots(*settings), c.slots) << c.stock;
  }
}

TEST_F(ModeSelectTest, EliminationAndSwapGoToTheCharacterSelectThroughTheZoom) {
  open();
  // Changed after the screen is open, so the slot count has to come from the options as they stand
  // at the press.
  GlurbOptions::GetOptions(GameMode::Elimination)->Stock = 3;
  GlurbOptions::GetOptions(GameMode::Elimination)->Match = MatchType::Stock;
  screen->_elimButton->press(InputButtons::JumpButton);
  EXPECT_EQ(leadsTo(), "character select");
  EXPECT_EQ(currentMarker()->slots, 3);
  EXPECT_EQ(currentMarker()->settings->gameMode, GameMode::Elimination);

  screens.clear();
  // Puts a new mode select in place of the marker; otherwise leadsTo() would return the first
  // result again.
  open();
  screen->_swapButton->press(InputButtons::StartButton);
  EXPECT_EQ(leadsTo(), "character select");
  EXPECT_EQ(currentMarker()->slots, 3);
  EXPECT_EQ(currentMarker()->settings->gameMode, GameMode::Swap);
}

TEST_F(ModeSelectTest, StageSelectModesSpiralAwayAndCarryTheirSettings) {
  struct Case {
    GameMode mode;
  } cases[] = {{GameMode::Shuffle}, {GameMode::MonoBattle}, {GameMode::GlurbRush}};
  for (const auto& c : cases) {
    open();
    GlurbFancyButton* b = screen->enumToButton(c.mode);
    // The buttons must be at rest first: only then does an elimination button away from x 23 show
    // that the spiral has begun.
    frames(5 * 60);
    b->press(InputButtons::JumpButton);
    frames(20);
    EXPECT_TRUE(current<GameModeState>()) << "still spiralling";
    EXPECT_NE(screen->_elimButton->x, 23);
    ASSERT_EQ(leadsTo(), "stage select") << pm::enumName(c.mode);
    auto settings = currentMarker()->settings;
    EXPECT_EQ(settings->gameMode, c.mode);
    ASSERT_EQ(settings->picks.size(), 2u) << "one list per player";
    // Only monobattle and rush must give both players the same list; for shuffle the lists are not
    // compared.
    if (c.mode != GameMode::Shuffle) {
      EXPECT_EQ(settings->picks[0], settings->picks[1]);
    }
  }
}

TEST_F(ModeSelectTest, CursorsPressTheButtons) {
  open();
  // Waits for the slide-ins, since the cursor is placed by the button's rest place.
  frames(5 * 60);
  // Player A steers onto GlurbRush (2..160, 119..147) and jumps.
  auto& c = *PlayerCursors::Cursors->_cursors[0];
  c.position->x = 60;
  c.position->y = 130;
  // The cursor finds the button under it during a step, so the selection is there only after this
  // one.
  frame();
  EXPECT_TRUE(screen->_rushButton->get_selected());
  EXPECT_EQ(screen->speechText->text, "Race to get a KO with every glurb!");
  tapAction("A", 0);
  // The player who pressed becomes the active input.
  EXPECT_EQ(GlurbInteractable::ActiveInput, keyboards[0]);
  EXPECT_EQ(leadsTo(), "stage select");
  EXPECT_EQ(currentMarker()->settings->gameMode, GameMode::GlurbRush);
}

TEST_F(ModeSelectTest, BackGoesToTheTitleAndOptionsToTheOptionsScreen) {
  open();
  screen->_backButton->press(InputButtons::JumpButton);
  EXPECT_EQ(leadsTo(), "title");

  open();
  screen->_optionsButton->press(InputButtons::JumpButton);
  // No step is taken after the press, so the options screen is looked at while it is still only
  // requested and never becomes current.
  ASSERT_TRUE(game->_requestedState);
  auto* options = dynamic_cast<OptionState*>(game->_requestedState.get());
  ASSERT_TRUE(options);
  ASSERT_TRUE(OptionState::_backState);
  auto back = OptionState::_backState();
  EXPECT_TRUE(dynamic_cast<GameModeState*>(back.get())) << "the options come back to a new mode select";
  // Withdraws the request so that the options screen is not entered later, and clears the static
  // way back so that it does not outlive this test.
  game->_requestedState = nullptr;
  OptionState::_backState = nullptr;
}

TEST_F(ModeSelectTest, DescriptionsAreTranslatedWhenTheScreenIsBuilt) {
  // The language has to be set before open(), because the descriptions are translated while the
  // screen is built.
  LocalizationStrings::set_language(3);  // Spanish
  open(false);
  screen->_rushButton->select();
  EXPECT_EQ(screen->speechText->text, LocalizationStrings::getTranslation("Race to get a KO with every glurb!"));
  // Guards the check above, which would also pass if the lookup returned the English key
  // unchanged.
  EXPECT_NE(screen->speechText->text, "Race to get a KO with every glurb!");
  LocalizationStrings::set_language(0);
}

// Runs without the fixture, so it sets the asset root and reads the table itself, and puts the
// language and root back at the end. The full English text is the key, so a changed wording on a
// screen must be changed here too.
TEST(ModeSelectTexts, EveryShownTextHasATranslationInEveryLanguage) {
  platform::Assets::setRoot(GLURB_SOURCE_DIR);
  LocalizationStrings::readLanguageData();
  const char* keys[] = {"Back", "Elimination", "Shuffle", "Swap", "Monobattle", "Glurb Rush", "Options",
                        "Pick glurbs before the match, survive as long as possible",
                        "Play through all glurbs in a random order!", "Choose 3 glurbs and switch at any time!",
                        "Win the most rounds where everyone is the same glurb.", "Race to get a KO with every glurb!",
                        "Modify the settings for each mode", "Select a game mode",
                        "Unable to relist this server, new players will not be able to join",
                        "Lost connection to server", "OK", "Press start when everyone is ready",
                        "Press BACKSPACE to switch controller presets.",
                        "Press any button on the controller you wish to use"};
  for (int lang = 0; lang < 10; ++lang) {
    LocalizationStrings::set_language(lang);
    for (const char* k : keys) {
      auto t = LocalizationStrings::getTranslation(k);
      // Searching backwards from position 0 matches only at the very start, which is where a text
      // without a translation carries this mark.
      EXPECT_EQ(t.rfind("NO TL:", 0), std::string::npos) << lang << " " << k;
      EXPECT_FALSE(t.empty()) << lang << " " << k;
    }
  }
  LocalizationStrings::set_language(0);
  platform::Assets::setRoot("");
}

}  // namespace
