// The options screen and its pages, built in the test without an engine loop: categories and their
// links, the highlight's slide, leaving by the back button, the language rebuild, the rows' steps
// and value rules, label fitting, the audio/video/language callbacks, and the binding editor driven
// by a hand-made pad from detection to the saved set.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "../input/PadTestSupport.h"
#include "game/GlurbInteractable.h"
#include "game/GlurbOptions.h"
#include "game/GlurbSound.h"
#include "game/glurbInput/ButtonMapping.h"
#include "game/glurbInput/AxisMapping.h"
#include "game/glurbInput/InputBindDat.h"
#include "game/glurbUI/GlurbUI.h"
#include "game/glurbUI/LocalizationStrings.h"
#include "game/glurbUI/LocalizedText.h"
#include "game/networking/Networking.h"
#include "game/states/ScreenRoutes.h"
#include "game/states/optionMenu/OptionState.h"
#include "pebblemint/system/frontEnds/BitmapFrontEnd.h"
#include "pebblemint/tweens/PmTween.h"
#include "pebblemint/tweens/PmTweenManager.h"
#include "platform/fs/FileSystem.h"
#include "platform/fs/UserData.h"

namespace {

class OptionMenuTest : public inputtest::PadTest {
 protected:
  std::string dir;
  Networking net;
  int backs = 0;
  int titles = 0;
  pm::Ref<OptionState> screen;
  std::string savedBindings;

  void SetUp() override {
    PadTest::SetUp();
    char tmpl[] = "/tmp/glurb-optmenu-XXXXXX";
    dir = mkdtemp(tmpl);
    platform::UserData::setDirectory(dir);
    savedBindings = InputBindDat::customBindingsFile;
    InputBindDat::customBindingsFile = "assets/controllers/custombindings.xml";
    GlurbOptions::network = &net;
    GlurbOptions::reset();
    GlurbSound::resetSettings();
    AVOptionPage::Resolution = 3;
    GlurbInteractable::resetStatics();
    PmTween::globalManager = pm::make<PmTweenManager>();
    LocalizationStrings::readLanguageData();
    LocalizationStrings::set_language(0);
    ScreenRoutes::overrides.title = [this] {
      ++titles;
      return pm::make<PmState>();
    };
    screen = open();
  }
  void TearDown() override {
    if (screen) screen->destroy();
    screen = nullptr;
    GlurbInputManager::gamepadBindings.clear();
    GlurbInteractable::resetStatics();
    PmTween::globalManager = nullptr;
    OptionState::_backState = nullptr;
    ScreenRoutes::overrides.title = nullptr;
    GlurbOptions::network = nullptr;
    GlurbOptions::reset();
    GlurbSound::resetSettings();
    AVOptionPage::Resolution = 3;
    InputBindDat::customBindingsFile = savedBindings;
    platform::UserData::setDirectory("");
    std::system(("rm -rf '" + dir + "'").c_str());
    PadTest::TearDown();
  }
  pm::Ref<OptionState> open() {
    auto s = pm::make<OptionState>([this] {
      ++backs;
      return pm::make<PmState>();
    });
    s->create();
    return s;
  }
  // Runs the tweens and the screen for `seconds`.
  void run(double seconds) {
    for (double t = 0; t < seconds; t += 1.0 / 60) {
      PmTween::globalManager->update(1.0 / 60);
      screen->update(1.0 / 60);
    }
  }
  OptionSelectBackground& highlight() { return *OptionState::SelectionBackground; }
};

TEST_F(OptionMenuTest, CategoriesShowTheirPageWrapAndMoveTheHighlight) {
  auto& s = *screen;
  EXPECT_EQ(GlurbInteractable::_selected.get(), s._gameplayButton.get());
  EXPECT_EQ(s._gameplayButton->left.get(), s._avButton.get());
  EXPECT_EQ(s._avButton->right.get(), s._gameplayButton.get());
  for (auto* b : {s._gameplayButton.get(), s._controlsButton.get(), s._avButton.get()})
    EXPECT_EQ(b->up.get(), s._backButton.get());
  // Only the first mode page is on screen; the others wait below it, faint.
  EXPECT_EQ(s._modeSubPages[0]->leftPage, s._modeSubPages[4].get());
  EXPECT_EQ(s._modeSubPages[0]->x, 11);
  EXPECT_EQ(s._modeSubPages[0]->y, 64);
  for (int i = 1; i < 5; ++i) {
    EXPECT_EQ(s._modeSubPages[i]->x, 11);
    EXPECT_EQ(s._modeSubPages[i]->y, 180);
    EXPECT_DOUBLE_EQ(s._modeSubPages[i]->alpha, 0.01);
  }
  s._controlsButton->select();
  EXPECT_FALSE(s._gameplayPage->visible);
  EXPECT_TRUE(s._controlsPage->visible);
  EXPECT_FALSE(s._avPage->visible);
  EXPECT_DOUBLE_EQ(s._controlsButton->alpha, 1);
  EXPECT_DOUBLE_EQ(s._gameplayButton->alpha, 0.8);
  EXPECT_DOUBLE_EQ(s._avButton->alpha, 0.8);
  run(0.1);
  s._avButton->select();  // a second slide within 0.25 s: the newest decides
  run(0.3);
  EXPECT_DOUBLE_EQ(highlight()._lCap->x, s._avButton->x - 1);
  EXPECT_DOUBLE_EQ(highlight()._lCap->y, s._avButton->y);
  EXPECT_DOUBLE_EQ(highlight()._rCap->x, s._avButton->x - 1 + s._avButton->get_width() + 2 - 4);
}

TEST_F(OptionMenuTest, TheHighlightSlidesToItsPlaceAndShowsAgain) {
  highlight().set_visible(false);
  highlight().select(100, 40, 50);
  EXPECT_TRUE(highlight().visible);
  run(0.3);
  EXPECT_DOUBLE_EQ(highlight()._lCap->x, 100);
  EXPECT_DOUBLE_EQ(highlight()._center->x, 104);
  EXPECT_DOUBLE_EQ(highlight()._center->scale->x, 42);
  EXPECT_DOUBLE_EQ(highlight()._rCap->x, 146);
  EXPECT_DOUBLE_EQ(highlight()._rCap->y, 40);
  highlight().set_visible(false);
  highlight().selectImmediate(10, 20, 30);
  EXPECT_TRUE(highlight().visible);
  EXPECT_DOUBLE_EQ(highlight()._rCap->x, 36);
}

TEST_F(OptionMenuTest, BackSavesOnceRestoresTheCursorModeAndALanguageRebuildSavesNothing) {
  screen->destroy();
  GlurbInteractable::setCursorMode(true);
  screen = open();
  EXPECT_FALSE(GlurbInteractable::CursorMode);
  // A language rebuild: the new screen opens on the audio/visual page, nothing is written.
  OptionState::ResetToLang();
  EXPECT_TRUE(GlurbInteractable::CursorMode);
  screen->destroy();
  screen = open();
  EXPECT_FALSE(platform::FileSystem::exists(GlurbOptions::OPTIONS_PATH));
  EXPECT_TRUE(screen->_avPage->visible);
  EXPECT_FALSE(screen->_gameplayPage->visible);
  EXPECT_DOUBLE_EQ(screen->_gameplayButton->alpha, 0.8);
  EXPECT_DOUBLE_EQ(screen->_avButton->alpha, 1);
  EXPECT_EQ(GlurbInteractable::_selected.get(), screen->_avPage->_languageRow.get());
  screen->onBack();
  screen->onBack();  // before the switch: ignored
  EXPECT_EQ(backs, 1);
  EXPECT_TRUE(GlurbInteractable::CursorMode);  // the mode from before the first screen
  EXPECT_TRUE(platform::FileSystem::exists(GlurbOptions::OPTIONS_PATH));
  EXPECT_TRUE(platform::FileSystem::exists(GlurbOptions::VIDEO_PATH));
}

TEST_F(OptionMenuTest, BackStillLeavesWhenTheFilesCannotBeWritten) {
  std::system(("touch '" + dir + "/options'").c_str());
  screen->onBack();
  EXPECT_EQ(backs, 1);
}

TEST_F(OptionMenuTest, GameplayRowsFollowTheValueRules) {
  ModeOptionPage& elim = *screen->_modeSubPages[0];
  GlurbOptions& o = *elim._options;
  EXPECT_EQ(o.Stock, 6);
  auto& split = *elim._stockTimeRow;
  struct Case {
    int32_t from;
    bool right;
    int32_t to;
    const char* text;
  };
  for (const Case& c : {Case{99, true, 0, "Every Glurb"}, Case{0, false, 99, "99"}, Case{6, true, 7, "7"}}) {
    o.Stock = c.from;
    EXPECT_EQ(split._lChange(c.right), c.text);
    EXPECT_EQ(o.Stock, c.to);
  }
  for (const Case& c : {Case{900, true, 900, "15:00"}, Case{30, false, 30, "0:30"}, Case{60, true, 90, "1:30"},
                        Case{899, true, 929, "15:29"}, Case{929, true, 929, "15:29"}}) {
    o.Time = c.from;
    EXPECT_EQ(split._rChange(c.right), c.text);
    EXPECT_EQ(o.Time, c.to);
  }
  // The jump button switches to time; steps then change the time only.
  o.Stock = 6;
  split.press();
  EXPECT_EQ(o.Match, MatchType::Time);
  EXPECT_FALSE(split._lDisplayValue->visible);
  EXPECT_TRUE(split._rDisplayValue->visible);
  split.set_visible(false);
  split.set_visible(true);
  EXPECT_FALSE(split._lDisplayValue->visible);
  EXPECT_TRUE(split._rDisplayValue->visible);
  // Factors.
  for (auto [from, right, to, text] : {std::tuple{5.0, true, 5.0, "500%"}, std::tuple{0.5, false, 0.5, "50%"},
                                       std::tuple{1.0, true, 1.5, "150%"}}) {
    o.Gravity = from;
    EXPECT_EQ(elim._gravityRow->_change(right), text);
    EXPECT_EQ(o.Gravity, to);
  }
  // The draft row in a pick mode, the subset ring in the others.
  EXPECT_EQ(elim._draftSetRow->_change(false), "Free-for-all");
  EXPECT_FALSE(o.Draft);
  ModeOptionPage& rush = *screen->_modeSubPages[4];
  EXPECT_EQ(rush._draftSetRow->labelButton->btnText->text, "Subset");
  EXPECT_EQ(rush._draftSetRow->_change(false), "Winged");
  EXPECT_EQ(rush._draftSetRow->_change(true), "Every Glurb");
  EXPECT_EQ(rush._draftSetRow->_change(true), "Normal");
  rush._options->Subset = GlurbSubset::Custom("mine", {1, 2});
  EXPECT_EQ(rush._draftSetRow->_change(false), "Every Glurb");
  // The record is the stored one: the next match and the file see the change.
  EXPECT_EQ(GlurbOptions::GetOptions(GameMode::Elimination).get(), &o);
}

TEST_F(OptionMenuTest, AStepPressSelectsTheRowAgain) {
  ModeOptionPage& elim = *screen->_modeSubPages[0];
  elim._gravityRow->select();
  elim._gravityRow->right->right = elim._gravityRow;
  elim._gravityRow->right->select();
  EXPECT_EQ(GlurbInteractable::_selected.get(), elim._gravityRow.get());
  EXPECT_EQ(elim._options->Gravity, 1.5);
}

// A label plate is the widest label plus 8 pixels (its outline and a pixel of room each side).
TEST_F(OptionMenuTest, LabelsWiderThan70PixelsWidenEveryLabelOfThePageOtherwiseTheyAreCentred) {
  for (int32_t language : {0, 2, 7}) {  // English, Russian, German
    screen->destroy();
    LocalizationStrings::set_language(language);
    screen = open();
    ModeOptionPage& elim = *screen->_modeSubPages[0];
    double widest = 0;
    for (const char* key : {"Stock", "Glurb Select", "Gravity", "Friction", "Speed"})
      widest = std::max(widest, GlurbUI::makeLocTextSmall(0, 0, 0, key)->get_textSpriteWidth());
    const int w = static_cast<int>(widest) + 8 > 78 ? static_cast<int>(widest) + 8 : 78;
    for (OptionButton* label : {static_cast<OptionButton*>(elim._stockTimeRow->_splitButton.get()),
                                elim._draftSetRow->labelButton.get(), elim._speedRow->labelButton.get()}) {
      EXPECT_EQ(static_cast<int>(label->_background->width), w) << language;
      EXPECT_EQ(label->btnText->alignment, "center") << language;
    }
    EXPECT_DOUBLE_EQ(elim._speedRow->_leftArrow->x, elim._speedRow->x + (w > 78 ? w + 2 : 80)) << language;
    EXPECT_DOUBLE_EQ(elim._speedRow->_displayValue->x, elim._speedRow->x + (w > 78 ? w + 22 : 100)) << language;
  }
  LocalizationStrings::set_language(0);
}

TEST_F(OptionMenuTest, ModePagesTurnInARing) {
  ModeOptionPage& first = *screen->_modeSubPages[0];
  first.header->select();
  first.header->left->right = first.header;
  first.header->left->select();
  ModeOptionPage& last = *screen->_modeSubPages[4];
  // While they turn, both pages show through one camera onto the window's inside only.
  run(0.2);
  for (ModeOptionPage* page : {&first, &last}) {
    auto cameras = page->get_cameras();
    ASSERT_TRUE(cameras && cameras->size() == 1);
    const PmCamera& clip = *(*cameras)[0];
    EXPECT_TRUE(clip.visible);
    EXPECT_EQ(clip.width, ModeOptionPage::CLIP_WIDTH);
    EXPECT_EQ(clip.height, ModeOptionPage::CLIP_HEIGHT);
    EXPECT_DOUBLE_EQ(clip.scroll->x, ModeOptionPage::CLIP_X);
    EXPECT_DOUBLE_EQ(clip.scroll->y, ModeOptionPage::CLIP_Y);
  }
  run(0.4);
  EXPECT_FALSE(first._cameras);  // back to the screen's cameras
  EXPECT_FALSE(last._cameras);
  EXPECT_EQ(GlurbInteractable::_selected.get(), last.header.get());
  EXPECT_DOUBLE_EQ(last.x, 11);
  EXPECT_DOUBLE_EQ(last.y, 66);
  EXPECT_DOUBLE_EQ(last.alpha, 1);
  EXPECT_DOUBLE_EQ(first.x, 331);
}

TEST_F(OptionMenuTest, AudioVideoAndLanguageRows) {
  AVOptionPage& av = *screen->_avPage;
  struct Case {
    int32_t from;
    bool right;
    int32_t to;
    const char* text;
  };
  for (const Case& c : {Case{5, true, 5, "1600x900"}, Case{1, false, 1, "320x180"}, Case{7, false, 6, "1920x1080"},
                        Case{7, true, 7, "2240x1260"}, Case{0, true, 1, "320x180"}, Case{3, true, 4, "1280x720"}}) {
    AVOptionPage::Resolution = c.from;
    EXPECT_EQ(av._resolutionRow->_change(c.right), c.text);
    EXPECT_EQ(AVOptionPage::Resolution, c.to);
  }
  // Volumes and mutes.
  av._masterVolRow->setValue(37);
  EXPECT_DOUBLE_EQ(GlurbSound::get_MasterVolume(), 0.37);
  int calls = 0;
  av._soundVolRow->_change = [&](int32_t v) {
    ++calls;
    EXPECT_EQ(v, 0);
  };
  av._soundVolRow->setValue(-1);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(av._soundVolRow->_display->text, "0%");
  av._musicVolRow->press();
  EXPECT_TRUE(GlurbSound::get_MusicMute());
  EXPECT_EQ(av._musicMuteIcon->animation->get_frameIndex(), 1);
  av._musicVolRow->press();
  EXPECT_FALSE(GlurbSound::get_MusicMute());
  // Languages wrap at both ends; the row shows the new language's own name.
  LocalizationStrings::autoDetected = true;
  LocalizationStrings::set_language(LocalizationStrings::languageCount - 1);
  EXPECT_EQ(av._languageRow->_change(true), "");
  EXPECT_EQ(LocalizationStrings::language, 0);
  EXPECT_FALSE(LocalizationStrings::autoDetected);
  EXPECT_EQ(av._languageRow->_displayValue->text, "English");
  EXPECT_TRUE(av._pressIcon->visible);
  av._languageRow->_change(false);
  EXPECT_EQ(LocalizationStrings::language, LocalizationStrings::languageCount - 1);
  LocalizationStrings::set_language(0);
}

TEST_F(OptionMenuTest, AMutedMasterShowsItsIconWhenThePageIsBuilt) {
  screen->destroy();
  GlurbSound::set_MasterMute(true);
  screen = open();
  EXPECT_EQ(screen->_avPage->_masterMuteIcon->animation->get_frameIndex(), 1);
  EXPECT_EQ(screen->_avPage->_soundMuteIcon->animation->get_frameIndex(), 0);
}

class BindingEditorTest : public OptionMenuTest {
 protected:
  ControlOptionPage& page() { return *screen->_controlsPage; }
  // One frame: the pad's new state, then the page.
  void frame(int pad, const std::map<int, bool>& buttons = {}, const std::map<int, double>& axes = {}) {
    step(pad, buttons, axes);
    keyStep();
    PmTween::globalManager->update(1.0 / 60);
    page().update(1.0 / 60);
  }
  void press(int pad, int button) {
    frame(pad, {{button, true}});
    frame(pad, {{button, false}});
  }
  void makeSet(int pad) {
    page().initCreateBinding();
    press(pad, 0);  // detects the pad
    for (int b = 0; b < 8; ++b) {
      press(pad, b + 1);
      press(pad, b + 1);
    }
  }
};

TEST_F(BindingEditorTest, ASetIsCapturedEditedAndSaved) {
  addPad(3, 12, 4, "045E", "028E").deviceName = "Test Pad";
  auto& p = page();
  EXPECT_EQ(screen->_controlsButton->down.get(), p._newBindingButton.get());
  p._newBindingButton->select();
  p.initCreateBinding();
  EXPECT_FALSE(highlight().visible);
  EXPECT_EQ(GlurbInteractable::_selected.get(), nullptr);  // parked while pads are captured
  EXPECT_DOUBLE_EQ(p._createTimerMax, 10.0);
  frame(3, {{2, true}}, {{0, 0.9}});  // buttons detect; the stick does not
  EXPECT_EQ(p._currentPad, 3);
  EXPECT_DOUBLE_EQ(p._createTimerMax, 7.0);
  EXPECT_EQ(p._superlativeText->text, "Cool");
  EXPECT_NE(ControlOptionPage::prompt(GlurbInputButton::Up).find("Up"), std::string::npos);
  EXPECT_EQ(p._instructionText->text, ControlOptionPage::prompt(GlurbInputButton::Up));
  frame(3, {{2, false}}, {{0, 0}});
  // A button then a stick: "Nope", Up asked again.
  press(3, 5);
  EXPECT_DOUBLE_EQ(p._createTimerMax, 5.0);
  frame(3, {}, {{1, -0.8}});
  frame(3, {}, {{1, 0}});
  EXPECT_EQ(p._superlativeText->text, "Nope");
  EXPECT_EQ(p._instructionText->text, ControlOptionPage::prompt(GlurbInputButton::Up));
  // Up: the stick twice (back inside 0.5 between); Down: two buttons in one frame, the higher wins.
  for (int i = 0; i < 2; ++i) {
    frame(3, {}, {{1, -0.8}});
    frame(3, {}, {{1, 0}});
  }
  EXPECT_EQ(p._superlativeText->text, "Awesome");
  for (int i = 0; i < 2; ++i) {
    frame(3, {{4, true}, {6, true}});
    frame(3, {{4, false}, {6, false}});
  }
  for (int b = 2; b < 8; ++b) {
    press(3, b + 1);
    press(3, b + 1);
  }
  // In force before it is saved.
  ASSERT_EQ(GlurbInputManager::gamepadBindings.size(), 1u);
  auto set = GlurbInputManager::gamepadBindings[0];
  EXPECT_EQ(set->name, "Test Pad");
  EXPECT_EQ(set->vendors.at("045e"), std::vector<std::string>{"028e"});
  ASSERT_EQ(set->upBinds.size(), 1u);
  EXPECT_EQ(set->upBinds[0]->toString(), "{ 1");
  EXPECT_EQ(set->downBinds[0]->toString(), "# 6");
  EXPECT_EQ(p._instructionText->text, "Binding Created! Make any edits you need, and then save it.");
  for (int i = 0; i < 95; ++i) frame(3);  // the message's 1.5 s
  EXPECT_TRUE(p._editBindingControls->visible);
  EXPECT_FALSE(p._creatingBinding);
  EXPECT_EQ(p._iconSelector->get_iconIndex(), 9);
  auto& up = *p._mappingRows[0];
  EXPECT_EQ(up._mappingIcons.size(), 1u);
  EXPECT_DOUBLE_EQ(up._mappingIcons[0]->x, up.x + 50);
  EXPECT_DOUBLE_EQ(up._addMappingBtn->x, up.x + 85);
  EXPECT_EQ(GlurbInteractable::_selected.get(), up._mappingIcons[0].get());
  // The picture wraps.
  p._iconSelector->set_iconIndex(-1);
  EXPECT_EQ(p._iconSelector->get_iconIndex(), 95);
  p._iconSelector->set_iconIndex(96);
  EXPECT_EQ(p._iconSelector->get_iconIndex(), 0);
  // Removing the only icon of a row (attack removes as jump does): the add button moves back.
  auto& jump = *p._mappingRows[4];
  pm::Ref<ControlMappingIcon> icon = jump._mappingIcons[0];
  icon->press(InputButtons::AttackButton);
  EXPECT_TRUE(set->jumpBinds.empty());
  EXPECT_DOUBLE_EQ(jump._addMappingBtn->x, jump.x + 50);
  EXPECT_EQ(GlurbInteractable::_selected.get(), jump._addMappingBtn.get());
  // One more mapping for Jump through the add button: two presses of button 11.
  jump._addMappingBtn->press();
  EXPECT_DOUBLE_EQ(p._createTimerMax, 5.0);
  press(3, 11);
  press(3, 11);
  EXPECT_EQ(set->jumpBinds.size(), 1u);
  EXPECT_EQ(jump._mappingIcons.size(), 1u);
  EXPECT_DOUBLE_EQ(jump._addMappingBtn->x, jump.x + 85);
  EXPECT_EQ(GlurbInteractable::_selected.get(), jump._addMappingBtn.get());
  // Save with an empty name: nothing written.
  p._nameInput->text->set_text("");
  p.saveBinding();
  EXPECT_FALSE(platform::FileSystem::exists(InputBindDat::customBindingsFile));
  EXPECT_TRUE(p._editBindingControls->visible);
  // Named: written, then back to "New binding".
  p._nameInput->text->set_text("My pad");
  p._iconSelector->set_iconIndex(12);
  p.saveBinding();
  EXPECT_EQ(p._instructionText->text, "Complete");
  EXPECT_FALSE(highlight().visible);  // not left on the Save button's place, across the window's edge
  const std::string file = platform::FileSystem::readAllText(InputBindDat::customBindingsFile);
  EXPECT_NE(file.find("name=\"My pad\" icon=\"12\""), std::string::npos) << file;
  EXPECT_NE(file.find("jump type=\"button\" id=\"11\""), std::string::npos) << file;
  for (int i = 0; i < 95; ++i) frame(3);
  EXPECT_TRUE(p._initGroup->visible);
  EXPECT_EQ(p._currentPad, -1);
  EXPECT_EQ(GlurbInteractable::_selected.get(), p._newBindingButton.get());
}

// The editor names the pad's Start button as the pause and the game over do, in every language: by
// its name, never by the main menu's Start (French "Jouer", Spanish "Empezar": no pad has such a
// button).
TEST_F(BindingEditorTest, TheStartButtonIsCalledByItsNameInEveryLanguage) {
  for (int32_t language = 0; language < LocalizationStrings::languageCount; ++language) {
    LocalizationStrings::set_language(language);
    const std::string name = LocalizationStrings::getTranslation("Start button");
    const std::string menuStart = LocalizationStrings::getTranslation("Start");
    const std::string prompt = ControlOptionPage::prompt(GlurbInputButton::Start);
    EXPECT_NE(prompt.find("\"" + name + "\""), std::string::npos) << prompt;
    if (menuStart != name) {
      EXPECT_EQ(prompt.find(menuStart), std::string::npos) << prompt;
    }
    auto row = pm::make<BindingDisplayRow>(7, GlurbInputButton::Start);
    EXPECT_EQ(row->_label->btnText->text, name);
    row->destroy();
  }
  LocalizationStrings::set_language(0);
}

TEST_F(BindingEditorTest, NoPressGivesUpAndEscapeLeavesForTheTitle) {
  addPad(0);
  auto& p = page();
  p._newBindingButton->select();
  p.initCreateBinding();
  int frames = 0;
  while (p._instructionText->text != "Cancel" && frames < 700) {
    frame(0);
    ++frames;
  }
  EXPECT_NEAR(frames / 60.0, 10.0, 0.02);  // the detection's 10 s
  EXPECT_EQ(p._timerBarProgress->scale->x, 1);  // full again for the message
  for (int i = 0; i < 95; ++i) frame(0);
  EXPECT_TRUE(p._initGroup->visible);
  EXPECT_EQ(GlurbInteractable::_selected.get(), p._newBindingButton.get());
  // Escape, from any page: the title screen, nothing written.
  screen->_avButton->select();
  keyStep({"ESCAPE"});
  p.update(1.0 / 60);
  EXPECT_EQ(titles, 1);
  EXPECT_FALSE(platform::FileSystem::exists(GlurbOptions::OPTIONS_PATH));
}

}  // namespace
