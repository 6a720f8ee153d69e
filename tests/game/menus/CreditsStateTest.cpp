// The credits screen: its chain of vignettes and blocks on the fixed clock, both ends (a press at
// any moment, and the natural end), the vignette window's geometry and pan, the last vignette's
// music fade, what a closed vignette leaves behind, the silence of the vignettes, the line codes
// and the four line makers in Latin, Cyrillic, Japanese and Chinese, and the screen without its
// music stage or with too few stages.
#include <gtest/gtest.h>

#include <functional>

#include <cmath>
#include <string>
#include <vector>

#include "TitleTestSupport.h"
#include "core/Error.h"
#include "core/Numbers.h"
#include "game/GlurbSound.h"
#include "game/glurbUI/GlurbUI.h"
#include "game/glurbUI/LocalizedText.h"
#include "game/states/CreditsState.h"
#include "pebblemint/PmCamera.h"
#include "pebblemint/math/PmPoint.h"
#include "pebblemint/sound/PmSound.h"
#include "pebblemint/sound/PmSoundGroup.h"
#include "pebblemint/system/frontEnds/SoundFrontEnd.h"
#include "pebblemint/text/PmText.h"
#include "platform/display/BitmapData.h"

namespace {

using titletest::TitleMenuTest;

class CreditsTest : public TitleMenuTest {
 protected:
  pm::Ref<CreditsState> credits;

  void SetUp() override {
    TitleMenuTest::SetUp();
    // The shipped roster (the vignettes use all 32 glurbs) and eleven stages: copies of the fixture
    // stage, the seventh of which (index 7) carries the credits' English name.
    CharacterDataMap::setInstance(nullptr);
    CharacterDataMap::get_Instance();
    useStages(11);
    ScreenRoutes::overrides.title = [] {
      return pm::Ref<PmState>(pm::make<matchtest::MarkerState>("title"));
    };
  }
  void TearDown() override {
    credits = nullptr;
    TitleMenuTest::TearDown();
    CharacterDataMap::setInstance(nullptr);
  }

  void useStages(int count, bool withMusicStage = true) {
    std::vector<pm::Ref<LevelData>> stages;
    for (int i = 0; i < count; ++i) {
      auto stage = LevelDataMap::loadData("meadow");
      stage->names["English"] =
          (withMusicStage && i == 7) ? "Country Glurb Station" : "Meadow " + std::to_string(i);
      stages.push_back(stage);
    }
    LevelDataMap::_array = stages;
  }

  CreditsState* openCredits() {
    credits = pm::make<CreditsState>();
    return open(credits);
  }
  bool atTitle() {
    auto* marker = dynamic_cast<matchtest::MarkerState*>(current());
    return marker && marker->name == "title";
  }
  // Blocks are the screen's sprite groups with an upward velocity.
  int blockCount() {
    int n = 0;
    for (const auto& member : (*credits->members)) {
      auto* group = dynamic_cast<PmTypedSpriteGroup*>(member.get());
      if (group && group->velocity && group->velocity->y == -CreditsState::BLOCK_SPEED) ++n;
    }
    return n;
  }
  // Runs until the vignette of that index has begun (at most `limit` seconds); the seconds it took.
  double runToVignette(int index, double limit = 80) {
    double t = 0;
    while (credits->vignetteIndex < index && t < limit && !atTitle()) {
      frame(17);
      t += 1.0 / 60;
    }
    return t;
  }
};

TEST_F(CreditsTest, TheChainOfVignettesAndBlocksFollowsItsTimesAndEndsAtTheTitle) {
  openCredits();
  // From the first step: vignette 1 opening and block 1 just below the bottom edge.
  EXPECT_EQ(credits->vignetteIndex, 0);
  ASSERT_NE(credits->vignetteMatch, nullptr);
  EXPECT_EQ(blockCount(), 1);
  // Nominal starts of vignettes 2-11 (each completion is noticed at the first step after it) and
  // the blocks present once each has begun.
  const double starts[] = {6, 12, 17, 22, 26, 31, 36.5, 40.5, 46, 50.5};
  const int blocks[] = {2, 2, 3, 4, 4, 5, 5, 6, 7, 7};
  double elapsed = 0;
  for (int i = 1; i <= 10; ++i) {
    elapsed += runToVignette(i);
    SCOPED_TRACE("vignette " + std::to_string(i + 1));
    EXPECT_NEAR(elapsed, starts[i - 1], 0.05 * i + 0.05);
    EXPECT_EQ(blockCount(), blocks[i - 1]);
  }
  // The last vignette (the first stage) stays open; the title follows 66 s after the start.
  while (!atTitle() && elapsed < 80) {
    frame(17);
    elapsed += 1.0 / 60;
  }
  EXPECT_TRUE(atTitle());
  EXPECT_NEAR(elapsed, 66, 0.7);
}

TEST_F(CreditsTest, JumpAttackOrStartOnAnyInputEndsTheScreenAtOnceSwapDoesNot) {
  struct Case {
    const char* when;
    double seconds;
    size_t player;
    InputButtons button;
  } cases[] = {
      {"first step", 0, 0, InputButtons::JumpButton},
      {"during vignette 3", 13.5, 1, InputButtons::AttackButton},
      {"during the finale's fade", 65, 0, InputButtons::StartButton},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.when);
    openCredits();
    run(c.seconds);
    ASSERT_FALSE(atTitle());
    press(c.player, InputButtons::SwapButton);
    frame();
    EXPECT_FALSE(atTitle()) << "swap";
    pm::Ref<PmSound> song = credits->_creditsSong;
    ASSERT_NE(song, nullptr);
    press(c.player, c.button);
    EXPECT_TRUE(credits->ended);
    EXPECT_FALSE(song->get_playing());
    frame();
    EXPECT_TRUE(atTitle());
    // The manager's own inputs are active again.
    EXPECT_EQ(GlurbInputManager::_activeInputs, nullptr);
  }
}

TEST_F(CreditsTest, PressesOnTwoInputsInOneStepEndTheScreenOnce) {
  openCredits();
  run(2);
  int titles = 0;
  ScreenRoutes::overrides.title = [&titles] {
    ++titles;
    return pm::Ref<PmState>(pm::make<matchtest::MarkerState>("title"));
  };
  players[0]->jumpPressed = true;
  players[1]->startPressed = true;
  frame();
  releaseEdges();
  frame();
  EXPECT_EQ(titles, 1);
  EXPECT_TRUE(atTitle());
}

TEST_F(CreditsTest, TheWindowOpensFromItsCentreLineAndPansEvenly) {
  openCredits();
  const double z = PmCamera::defaultZoom;
  PmCamera* camera = credits->_vignetteCamera.get();
  ASSERT_NE(camera, nullptr);
  ASSERT_TRUE(camera->visible);
  // Vignette 1: horizontal, window (150, 60, 140, 100), view from (90, 80), pan (8, 0). Half-way
  // through its opening, the opening value t (read back from the window's left edge) sets the
  // width, and the stage point at the window's centre stays put.
  run(0.5);
  const double t = (z * 220 - camera->x) / (z * 70);
  EXPECT_NEAR(t, 0.5, 0.03);
  EXPECT_EQ(camera->width, static_cast<int32_t>(t * 140));
  EXPECT_DOUBLE_EQ(camera->y, z * 60);
  EXPECT_EQ(camera->height, 100);
  EXPECT_NEAR(camera->scroll->x, 90 + 8 * t + 0.5 * 140 * (1 - t), 1e-9);
  EXPECT_DOUBLE_EQ(camera->scroll->y, 80);
  // Fully open, panning on at 8 pixels a second.
  run(2);
  EXPECT_EQ(camera->width, 140);
  EXPECT_DOUBLE_EQ(camera->x, z * 150);
  EXPECT_NEAR(camera->scroll->x, 90 + 8 * 2.5, 0.3);
  // Vignette 2 is vertical: window (150, 20, 149, 100), view (86, 55), pan (0, -6).
  runToVignette(1);
  run(0.25);
  const double u = (z * 70 - camera->y) / (z * 50);
  EXPECT_NEAR(u, 0.25, 0.03);
  EXPECT_EQ(camera->width, 149);
  EXPECT_DOUBLE_EQ(camera->x, z * 150);
  EXPECT_NEAR(camera->height, u * 100, 1);
  // (The pan, made first, may be one step ahead of the opening.)
  EXPECT_NEAR(camera->scroll->y, 55 - 6 * u + 0.5 * 100 * (1 - u), 0.11);
  EXPECT_DOUBLE_EQ(camera->scroll->x, 86);
}

TEST_F(CreditsTest, AClosedVignetteLeavesNothingBehindAndTheLastFadesTheMusic) {
  openCredits();
  ASSERT_NE(GameState::MAINSTATE, nullptr);
  pm::Ref<GameState> first = credits->vignetteMatch;
  // Vignettes are silent: the stage plays no music of its own, and effects are muted.
  EXPECT_TRUE(first->muted);
  EXPECT_EQ(first->stageMusic, nullptr);
  EXPECT_EQ(PmG::sound->defaultSoundGroup->get_volume(), 0);
  EXPECT_EQ(PmG::sound->music, credits->_creditsSong);
  // The vignette camera is the only default camera; blocks draw into the main camera only.
  ASSERT_EQ(PmCamera::defaultCameras->size(), 1u);
  EXPECT_EQ((*PmCamera::defaultCameras)[0], credits->_vignetteCamera);
  EXPECT_EQ(PmG::cameras->get_bgColor(), 0xFF000000u);

  runToVignette(1);
  // The first match is gone with its stage, timers and statics; the second one runs.
  EXPECT_FALSE(first->exists);
  EXPECT_EQ(first->level, nullptr);
  EXPECT_NE(credits->vignetteMatch, first);
  EXPECT_EQ(GameState::MAINSTATE, credits->vignetteMatch);
  int matches = 0;
  for (const auto& member : (*credits->members))
    if (dynamic_cast<GameState*>(member.get())) ++matches;
  EXPECT_EQ(matches, 1);

  // The last vignette: its window stays open, the music falls to 0 over its last second.
  runToVignette(10);
  pm::Ref<GameState> last = credits->vignetteMatch;
  ASSERT_NE(last, nullptr);
  run(13.5);
  EXPECT_NEAR(credits->_creditsSong->get_volume(), 0.5, 0.1);
  run(0.6);
  EXPECT_TRUE(credits->finaleStarted);
  EXPECT_EQ(credits->_creditsSong->get_volume(), 0);
  EXPECT_TRUE(credits->_vignetteCamera->visible);
  EXPECT_TRUE(last->exists);
  EXPECT_EQ(credits->_vignetteCamera->width, 160);
  // Leaving gives the player's effects volume back.
  run(2);
  ASSERT_TRUE(atTitle());
  EXPECT_GT(PmG::sound->defaultSoundGroup->get_volume(), 0);
  EXPECT_EQ(GameState::MAINSTATE, nullptr);
}

TEST_F(CreditsTest, WithoutItsMusicStageOrEnoughStagesTheScreenStillRunsToItsEnd) {
  useStages(9, false);
  openCredits();
  EXPECT_EQ(credits->_creditsSong, nullptr);
  double t = 0;
  while (!atTitle() && t < 80) {
    frame(17);
    t += 1.0 / 60;
    // Vignettes 5 and 10 (stages 9 and 10) have no stage: empty windows, no match.
    if (credits->vignetteIndex == 4 || credits->vignetteIndex == 9) {
      EXPECT_EQ(credits->vignetteMatch, nullptr);
    }
  }
  EXPECT_TRUE(atTitle());
  // A press after the end has nothing left to stop.
  openCredits();
  press(0, InputButtons::JumpButton);
  frame();
  EXPECT_TRUE(atTitle());
}

TEST_F(CreditsTest, LineCodes) {
  openCredits();
  struct Case {
    std::vector<std::string> lines;
    int members;
  } cases[] = {
      {{"-", "-", "-"}, 0},  // an empty block that still moves
      {{"c|", "c"}, 2},      // empty credit lines
      {{"m", "o", "l", "c|Someone"}, 4},
  };
  for (const auto& c : cases) {
    auto block = credits->buildCreditsBlock(5, 200, c.lines);
    EXPECT_EQ(block->get_length(), c.members);
    EXPECT_EQ(block->velocity->y, -20);
    EXPECT_EQ(block->x, 5);
    EXPECT_EQ(block->y, 200);
    block->destroy();
  }
  for (const std::string bad : {"", "x|text", "H|Programming", "|"}) {
    try {
      credits->buildCreditsBlock(0, 0, {"c|fine", bad});
      ADD_FAILURE() << "no error for \"" << bad << "\"";
    } catch (const pm::Error& e) {
      EXPECT_EQ(std::string(e.what()), "invalid credit line");
    }
  }
  // The fixed codes name the same person wherever they stand; lines step by 14 pixels.
  auto block = credits->buildCreditsBlock(0, 0, {"m", "-", "m"});
  ASSERT_EQ(block->get_length(), 2);
  auto* a = dynamic_cast<PmBitmapText*>((*block->get_members())[0].get());
  auto* b = dynamic_cast<PmBitmapText*>((*block->get_members())[1].get());
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->get_text(), CreditsState::NAME_M);
  EXPECT_EQ(b->get_text(), a->get_text());
  EXPECT_EQ(b->y - a->y, 28);
  EXPECT_EQ(a->get_alignment(), "center");
  EXPECT_EQ(a->get_fieldWidth(), 160);
  block->destroy();
}

TEST_F(CreditsTest, ShippedCreditLinesFitTheirFieldAndHeadersHaveRowsInEveryLanguage) {
  openCredits();
  const std::vector<std::string>* blocks[] = {&CreditsState::CREDITS_BLOCK_1, &CreditsState::CREDITS_BLOCK_2,
                                              &CreditsState::CREDITS_BLOCK_3, &CreditsState::CREDITS_BLOCK_4,
                                              &CreditsState::CREDITS_BLOCK_5, &CreditsState::CREDITS_BLOCK_6,
                                              &CreditsState::CREDITS_BLOCK_7};
  for (int language = 0; language < 10; ++language) {
    LocalizationStrings::set_language(language);
    for (const auto* lines : blocks) {
      for (const std::string& line : *lines) {
        if (line[0] != 'h') continue;
        {
          std::string key = line.substr(2);
          size_t amp = key.find(" & ");
          for (const std::string& part :
               amp == std::string::npos
                   ? std::vector<std::string>{key}
                   : std::vector<std::string>{key.substr(0, amp), " & ", key.substr(amp + 3)})
            EXPECT_EQ(LocalizationStrings::getTranslation(part).rfind("NO TL:", 0), std::string::npos)
                << part;
        }
      }
    }
  }
  // Every Latin header keeps its letters 2 pixels inside the screen, in a block of the left half
  // (whose field begins 10 pixels off the screen) too: set on two lines where one would be wider.
  for (int language : {0, 3, 4, 5, 6, 7}) {
    LocalizationStrings::set_language(language);
    for (size_t b = 0; b < std::size(blocks); ++b) {
      const double x = b % 2 == 0 ? -10 : 150;
      const double room = b % 2 == 0 ? 136 : 160;
      auto block = credits->buildCreditsBlock(x, 0, *blocks[b]);
      std::function<void(PmBasic*)> visit = [&](PmBasic* b) {
        if (auto* text = dynamic_cast<PmText*>(b)) {
          auto probe = pm::make<PmText>(0, 0, 0, text->get_text(), 14);
          probe->set_font(GlurbUI::latinBigFont);
          EXPECT_LE(probe->get_width(), room) << text->get_text() << " in " << LocalizationStrings::languageName();
          probe->destroy();
        } else if (auto* group = dynamic_cast<PmTypedSpriteGroup*>(b)) {
          for (const auto& m : *group->get_members()) visit(m.get());
        }
      };
      visit(block.get());
      block->destroy();
    }
  }
  LocalizationStrings::set_language(0);
  // Every credit line stays on one line of its field, also on the blocks at the left edge (whose
  // field begins 10 pixels off the screen).
  for (const auto* lines : blocks) {
    auto block = credits->buildCreditsBlock(0, 0, *lines);
    for (const auto& member : (*block->get_members())) {
      auto* text = dynamic_cast<PmBitmapText*>(member.get());
      if (!text) continue;
      for (size_t from = 0; from <= text->get_text().size();) {
        size_t end = text->get_text().find('\n', from);
        std::string part =
            text->get_text().substr(from, end == std::string::npos ? std::string::npos : end - from);
        EXPECT_LE(text->getStringWidth(part), 140) << part;
        if (end == std::string::npos) break;
        from = end + 1;
      }
    }
    block->destroy();
  }
}

TEST_F(CreditsTest, LatinHeadersUnderlineWithGapsAndSplitOnceWhenTooWide) {
  openCredits();
  CreditsState::Cursor cursor{100};
  auto header = credits->makeHeaderLine("Programming", cursor);
  EXPECT_EQ(cursor.y, 103);
  ASSERT_EQ(header->get_length(), 2);
  auto* text = dynamic_cast<PmText*>((*header->get_members())[0].get());
  auto* underline = dynamic_cast<PmSprite*>((*header->get_members())[1].get());
  ASSERT_TRUE(text && underline);
  EXPECT_EQ(text->y, 100);
  EXPECT_EQ(underline->y, 117);
  // The underline is broken under every column that the text, as first drawn at its own width,
  // inks at the underline's row, and under the two columns after it. The shipped header font keeps
  // row 17 clear, so the same rule is tried on a row through the middle of the letters too.
  auto fresh = pm::make<PmText>(0, 0, 0, "Programming", 14);
  fresh->set_font(GlurbUI::latinBigFont);
  const int w = pm::toInt32(fresh->get_width());
  ASSERT_EQ(underline->get_pixels()->width(), w + 2);
  for (int row : {17, 9}) {
    auto probe = pm::make<PmSprite>(0, 0);
    probe->makeGraphic(w + 2, 1, PmColor(0xFFFFFFFFu), true);
    GlurbUI::gapUnderline(*fresh, *probe, w, row, 1);
    auto ink = fresh->get_pixels();
    int gaps = 0;
    for (int c = 0; c < w + 2; ++c) {
      bool expectGap = false;
      for (int k = 1; k <= 3; ++k)
        if (c - k >= 0 && c - k < w && (ink->getPixel32(c - k, row) >> 24) != 0) expectGap = true;
      EXPECT_EQ((probe->get_pixels()->getPixel32(c, 0) >> 24) == 0, expectGap)
          << "row " << row << " column " << c;
      if (row == 17) {
        EXPECT_EQ(underline->get_pixels()->getPixel32(c, 0), probe->get_pixels()->getPixel32(c, 0));
      }
      gaps += expectGap;
    }
    if (row == 9) {
      EXPECT_GT(gaps, 0);
    }
    probe->destroy();
  }
  fresh->destroy();

  // French: " & " is " et ", and the header is too wide for one line: two lines 14 pixels apart.
  // The rest after the first two words ("Création des personnages") is still too wide, so the first
  // line takes the words that fit on it; neither line is wider than its field.
  LocalizationStrings::set_language(5);
  cursor.y = 0;
  auto two = credits->makeHeaderLine("Art & Character Design", cursor);
  EXPECT_EQ(cursor.y, 3 + 11 + 3);
  ASSERT_EQ(two->get_length(), 2);
  auto* first = dynamic_cast<PmTypedSpriteGroup*>((*two->get_members())[0].get());
  auto* second = dynamic_cast<PmTypedSpriteGroup*>((*two->get_members())[1].get());
  ASSERT_TRUE(first && second);
  EXPECT_EQ(second->y - first->y, 14);
  auto* firstText = dynamic_cast<PmText*>((*first->get_members())[0].get());
  auto* secondText = dynamic_cast<PmText*>((*second->get_members())[0].get());
  EXPECT_EQ(firstText->get_text(), "Graphismes et Création");
  EXPECT_EQ(secondText->get_text(), "des personnages");
  for (PmText* line : {firstText, secondText}) {
    auto probe = pm::make<PmText>(0, 0, 0, line->get_text(), 14);
    probe->set_font(GlurbUI::latinBigFont);
    EXPECT_LE(probe->get_width(), CreditsState::CREDIT_LINE_WIDTH) << line->get_text();
    probe->destroy();
  }
  // Where the rest fits, the split stays after the first two words (English).
  LocalizationStrings::set_language(0);
  cursor.y = 0;
  auto english = credits->makeHeaderLine_Latin("Original Concept and Game Design", cursor);
  auto* englishFirst = dynamic_cast<PmTypedSpriteGroup*>((*english->get_members())[0].get());
  ASSERT_TRUE(englishFirst);
  EXPECT_EQ(dynamic_cast<PmText*>((*englishFirst->get_members())[0].get())->get_text(), "Original Concept");
  // A header without a space is shown as it is, however wide.
  LocalizationStrings::set_language(0);
  cursor.y = 0;
  auto wide = credits->makeHeaderLine_Latin("Supercalifragilisticexpialidocious", cursor);
  EXPECT_EQ(cursor.y, 3);
  EXPECT_EQ(wide->get_length(), 2);
}

TEST_F(CreditsTest, HeadersInCyrillicJapaneseAndChinese) {
  openCredits();
  struct Case {
    int language;
    double cursorAfter;
    double underlineY;
  } cases[] = {
      {2, 14, 19},  // Russian
      {1, 14, 19},  // Japanese
      {9, 14, 21},  // Chinese: the underline 2 pixels lower
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.language);
    LocalizationStrings::set_language(c.language);
    CreditsState::Cursor cursor{10};
    auto header = credits->makeHeaderLine("Programming", cursor);
    EXPECT_EQ(cursor.y, c.cursorAfter);
    auto* text = dynamic_cast<LocalizedText*>(header.get());
    ASSERT_NE(text, nullptr);
    PmSprite* sprite = text->getSprite();
    ASSERT_NE(sprite, nullptr);
    // The text's bottom sits on the bottom of its 14-pixel line.
    EXPECT_NEAR(header->y + sprite->get_height(), 24, 0.01);
    PmSprite* underline = dynamic_cast<PmSprite*>((*header->get_members()).back().get());
    ASSERT_NE(underline, sprite);
    EXPECT_EQ(underline->y - header->y, c.underlineY);
    EXPECT_EQ(underline->get_pixels()->height(), 1);
  }
}

// A header in the language's large text grows upward from its line, but never into the credit line
// just before it: in Russian "Pebble Pond Panic" takes two lines right under "Hollis Graybridge".
TEST_F(CreditsTest, AHeaderKeepsClearOfTheCreditLineBeforeIt) {
  openCredits();
  for (int language : {2, 9}) {  // Russian, Chinese
    SCOPED_TRACE(language);
    LocalizationStrings::set_language(language);
    CreditsState::Cursor cursor{100};
    auto line = credits->makeCreditLine("Hollis Graybridge", cursor);
    const double lineBottom = line->y + line->get_height();
    cursor.y += CreditsState::CREDIT_LINE_HEIGHT;
    auto header = credits->makeHeaderLine("Pebble Pond Panic", cursor);
    EXPECT_GE(header->y, lineBottom);
    // The lines after it move down with it: the next starts under its text.
    auto* text = dynamic_cast<LocalizedText*>(header.get());
    ASSERT_TRUE(text && text->getSprite());
    EXPECT_GE(cursor.y + CreditsState::CREDIT_LINE_HEIGHT, header->y + text->getSprite()->get_height());
  }
  LocalizationStrings::set_language(0);
}

TEST(CreditsCopyrightCut, CutsBeforeTheCharacterPrecedingTheSign) {
  struct Case {
    std::string in;
    std::string out;
  } cases[] = {
      {"Pebble", "Pebble"},         {"\u00A9", ""},   {"a\u00A9", ""}, {"ab \u00A9 2018", "ab"},
      {"卵石池塘\u00A9", "卵石池"}, {"卵\u00A9", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(CreditsState::cutBeforeCopyright(c.in), c.out) << c.in;
}

}  // namespace
