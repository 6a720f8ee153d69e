#include <algorithm>
#include <string>
#include <vector>

#include <cmath>
#include "UiTestSupport.h"
#include "core/MissingLetters.h"
#include "core/Utf8.h"
#include "game/GlurbInteractable.h"
#include "game/glurbUI/GlurbAdjustArrow.h"
#include "game/glurbUI/GlurbFancyButton.h"
#include "game/glurbUI/GlurbKey.h"
#include "game/glurbUI/GlurbKeyboard.h"
#include "game/glurbUI/GlurbPopover.h"
#include "game/glurbUI/GlurbPopoverOptions.h"
#include "game/glurbUI/GlurbSimpleButton.h"
#include "game/glurbUI/GlurbTitle.h"
#include "game/glurbUI/GlurbUI.h"
#include "game/glurbUI/KeyGrid.h"
#include "game/glurbUI/LocalizationStrings.h"
#include "game/glurbUI/LocalizedText.h"
#include "game/glurbUI/NullKey.h"
#include "game/networking/StageFoldersCheck.h"
#include "pebblemint/system/frontEnds/SignalFrontEnd.h"
#include "pebblemint/text/PmBitmapFont.h"
#include "pebblemint/text/PmBitmapText.h"
#include "pebblemint/text/PmText.h"
#include "pebblemint/util/PmBitmapDataUtil.h"
#include "platform/assets/Assets.h"
#include "platform/text/Font.h"

namespace {

class Typing : public KeyGridKeyboard {
 public:
  std::string typed;
  int erased = 0;
  void pressLetter(const std::string& letter) override { typed += letter; }
  void backspace() override { ++erased; }
};

class GlurbWidgetsTest : public uitest::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    LocalizationStrings::readLanguageData();
    LocalizationStrings::set_language(0);
    GlurbInteractable::resetStatics();
  }
  void TearDown() override {
    GlurbInteractable::resetStatics();
    UiTest::TearDown();
  }
};

}  // namespace

TEST_F(GlurbWidgetsTest, KeyGridRowsWrapAndBlankCellsPassTheSelectionOn) {
  Typing kb;
  auto grid = pm::make<KeyGrid>();
  grid->buildGridFromString(8, 4, "!¡?¿@$¢£¥©®%()_\\~:;'\",.+-*/=", &kb);
  ASSERT_EQ(grid->grid.size(), 4u);
  EXPECT_EQ(grid->grid[3].size(), 4u);
  EXPECT_EQ(grid->grid[3].back()->right, grid->grid[3].front());
  EXPECT_EQ(grid->grid[1][2]->x, 44);
  EXPECT_EQ(grid->grid[1][2]->y, 22);
  grid->grid[0][1]->press(InputButtons::JumpButton);
  grid->grid[0][1]->press(InputButtons::AttackButton);
  EXPECT_EQ(kb.typed, "¡");
  EXPECT_EQ(kb.erased, 1);
  // Longer than the grid: only rows x columns keys.
  auto small = pm::make<KeyGrid>();
  small->buildGridFromString(2, 1, "abc", &kb);
  EXPECT_EQ(small->grid.size(), 1u);
  EXPECT_EQ(small->grid[0].size(), 2u);
  // A blank cell between two keys: moving onto it lands on the far side.
  auto blanks = pm::make<KeyGrid>();
  blanks->buildGridFromString(3, 1, "a c", &kb);
  auto a = blanks->grid[0][0], blank = blanks->grid[0][1], c = blanks->grid[0][2];
  EXPECT_TRUE(dynamic_cast<NullKey*>(blank.get()));
  a->select();
  blank->select();
  EXPECT_EQ(GlurbInteractable::_selected, c);
  blank->select();
  EXPECT_EQ(GlurbInteractable::_selected, a);
  // Two blanks side by side stop the move.
  auto two = pm::make<KeyGrid>();
  two->buildGridFromString(4, 1, "a  d", &kb);
  two->grid[0][0]->select();
  two->grid[0][1]->select();
  EXPECT_EQ(GlurbInteractable::_selected, two->grid[0][0]);
  // Ranges: À..Ö then Ø..Þ, 30 keys (no ×).
  auto ranges = pm::make<KeyGrid>();
  ranges->buildGridFromRanges(8, 4, {{192, 214}, {216, 222}}, &kb);
  size_t keys = 0;
  for (auto& row : ranges->grid) keys += row.size();
  EXPECT_EQ(keys, 30u);
  EXPECT_EQ(dynamic_cast<GlurbKey*>(ranges->grid[2][7].get())->text->text, "Ø");
  // Linked keys hold each other until destroyed, as a screen destroys its widgets.
  for (auto& g : {grid, small, blanks, two, ranges}) g->destroy();
}

TEST_F(GlurbWidgetsTest, KeyGridLinksToWidgetsBesideAndBelow) {
  Typing kb;
  auto grid = pm::make<KeyGrid>();
  grid->buildGridFromString(3, 4, "7894561230", &kb);
  auto side = pm::make<GlurbKey>("123", nullptr, nullptr, 35);
  side->setPosition(-37, 0);
  auto below = pm::make<GlurbKey>("OK");
  grid->linkHorizontal(side);
  grid->linkVertical(below);
  EXPECT_EQ(side->right, grid->grid[0][0]);
  EXPECT_EQ(side->left, grid->grid[0][2]);
  EXPECT_EQ(grid->grid[2][2]->right, side);
  // The short last row: the keys above its gaps lead down to the widget.
  EXPECT_EQ(grid->grid[2][1]->down, below);
  EXPECT_EQ(grid->grid[3][0]->down, below);
  EXPECT_EQ(grid->grid[0][1]->up, below);
  EXPECT_EQ(below->down, grid->grid[0][0]);  // m = int(3 * 0.5) = 1
  grid->destroy();
  side->destroy();
  below->destroy();
}

TEST_F(GlurbWidgetsTest, KeyboardTypesPrintableCharactersOnlyAndHidesSecrets) {
  auto target = GlurbUI::makeLocTextSmall(0, 0, 0, "Glurb", true);
  auto kb = pm::make<GlurbKeyboard>(16, pm::Ref<pm::Object>(target));
  EXPECT_EQ(kb->_textField->text, "Glurb");
  kb->pressLetter("\n");
  kb->pressLetter("\t");
  kb->pressLetter(std::string("\x7f"));
  kb->pressLetter("\u2028");
  EXPECT_EQ(kb->_value, "Glurb");
  kb->pressLetter("ä");
  EXPECT_EQ(kb->_value, "Glurbä");
  for (int i = 0; i < 20; ++i) kb->pressLetter("ぐ");
  EXPECT_EQ(pm::utf8Decode(kb->_value).size(), 16u);
  kb->backspace();
  EXPECT_EQ(pm::utf8Decode(kb->_value).size(), 15u);
  kb->closeCallback();
  EXPECT_EQ(target->text, kb->_value);
  EXPECT_EQ(kb->_keyGrids.size(), 6u);
  EXPECT_EQ(kb->_swapKeys.front()->up, kb->_swapKeys.back());
  kb->destroy();

  auto password = GlurbUI::makeLocTextSmall(0, 0, 0, "", true);
  auto secret = pm::make<GlurbKeyboard>(16, pm::Ref<pm::Object>(password), true);
  secret->pressLetter("p");
  secret->pressLetter("w");
  EXPECT_EQ(secret->_textField->text, "**");
  EXPECT_EQ(secret->_value, "pw");
  secret->closeCallback();
  EXPECT_EQ(password->text, "pw");
  secret->destroy();
}

TEST_F(GlurbWidgetsTest, KeyboardSetsByCharacterSet) {
  LocalizationStrings::set_language(2);
  auto ru = pm::make<GlurbKeyboard>(16, nullptr);
  EXPECT_EQ(ru->_keyGrids.size(), 4u);
  EXPECT_EQ(ru->_swapKeys.back()->down.get(), ru->_confirmButton.get());
  ru->destroy();
  LocalizationStrings::set_language(1);
  auto ja = pm::make<GlurbKeyboard>(16, nullptr);
  EXPECT_EQ(ja->_keyGrids.size(), 6u);
  EXPECT_EQ(ja->_keyGrids[0]->grid[4].size(), 11u);  // "ん" appended
  EXPECT_EQ(ja->_keyGrids[0]->grid[0][5]->x, ja->_keyGrids[0]->grid[0][4]->x + 26);
  ja->destroy();
  LocalizationStrings::set_language(0);
  traces->clear();
  auto en = pm::make<GlurbKeyboard>(16, nullptr);
  en->displayKeyGrid(9, nullptr);
  ASSERT_FALSE(traces->lines().empty());
  EXPECT_EQ(traces->lines().back(), "invalid index");
  en->destroy();
}

TEST_F(GlurbWidgetsTest, SelectionStackIsEmptiedAtAStateSwitch) {
  auto button = pm::make<GlurbSimpleButton>(0, 0, pm::Dynamic(std::string("assets/ui/shared/Buttons/Back_Button_33x21.png")));
  button->select();
  EXPECT_EQ(button->_sprite->animation->frameIndex, 1);
  auto popover = pm::make<GlurbPopoverOptions>("Back", true);
  popover->create();
  ASSERT_EQ(GlurbInteractable::_selectStack.size(), 1u);
  EXPECT_TRUE(popover->_backButton->get_selected());
  EXPECT_EQ(popover->_backButton->right, popover->_confirmButton);
  PmG::signals->stateSwitched->dispatch();
  EXPECT_TRUE(GlurbInteractable::_selectStack.empty());
  popover->destroy();
}

TEST_F(GlurbWidgetsTest, PopoverGivesTheSelectionBack) {
  auto button = pm::make<GlurbSimpleButton>(0, 0, pm::Dynamic(std::string("assets/ui/shared/Buttons/Back_Button_33x21.png")));
  button->select();
  auto ok = pm::make<GlurbPopoverOptions>("Lost connection to server", false);
  ok->create();
  EXPECT_TRUE(ok->_confirmButton->get_selected());
  EXPECT_FALSE(button->get_selected());
  ok->closeCallback();
  EXPECT_TRUE(button->get_selected());
  ok->destroy();
}

TEST_F(GlurbWidgetsTest, FancyButtonSizeAndLooks) {
  auto b = pm::make<GlurbFancyButton>(pm::Dynamic(std::string("assets/ui/Netplay/create_game_bg.png")), 10, 20,
                                      std::string("OK"));
  EXPECT_EQ(b->_graphic->frameWidth, 80);
  EXPECT_EQ(b->_text->y, 20 + 2);
  EXPECT_TRUE(b->_fadeOverlay->visible);
  EXPECT_FALSE(b->_border->visible);
  b->select();
  EXPECT_FALSE(b->_fadeOverlay->visible);
  EXPECT_TRUE(b->_border->visible);
  EXPECT_EQ(b->_text->get_alpha(), 1);
  auto noText = pm::make<GlurbFancyButton>(pm::Dynamic(std::string("assets/ui/back_button_bg.png")), 0, 0);
  EXPECT_FALSE(noText->_text);
  // A 16-pixel face repeated over 60 pixels keeps its pattern period.
  auto wide = pm::make<GlurbFancyButton>(pm::Dynamic(std::string("assets/ui/back_button_bg.png")), 0, 0, std::nullopt,
                                         nullptr, 60);
  auto px = wide->_graphic->get_pixels();
  EXPECT_EQ(px->getPixel32(20, 14) & 0xFFFFFF, px->getPixel32(36, 14) & 0xFFFFFF);
}

TEST_F(GlurbWidgetsTest, AdjustArrowStepsFromTheDirectionItWasReachedIn) {
  int value = 5;
  auto row = pm::make<GlurbKey>("row");
  auto sprite = pm::make<PmSprite>(30, 40);
  auto arrow = pm::make<GlurbAdjustArrow>(sprite, [&] { return value; }, [&](int32_t v) { value = v; });
  EXPECT_EQ(arrow->x, 30);
  EXPECT_EQ(sprite->x, 30);
  // Nothing selected: nothing happens.
  arrow->select();
  EXPECT_EQ(value, 5);
  row->left = arrow;
  row->select();
  arrow->select();
  EXPECT_EQ(value, 4);
  EXPECT_EQ(arrow->_dir, 3);
  EXPECT_NEAR(arrow->_pressCounter, std::exp(1.0) / 5, 1e-12);
  // Without inputs, update leaves it selected.
  arrow->update(1.0 / 60);
  EXPECT_EQ(GlurbInteractable::_selected, arrow);
  row->left = nullptr;
  row->right = arrow;
  row->select();
  arrow->select();
  EXPECT_EQ(value, 5);
  // Not linked from the selected widget at all: traced, the last direction used.
  row->right = nullptr;
  row->select();
  traces->clear();
  arrow->select();
  EXPECT_EQ(value, 6);
  ASSERT_FALSE(traces->lines().empty());
  EXPECT_EQ(traces->lines().back(), "Something has gone very wrong");
}

// An arrow shows its picture's own colour whenever it is not selected, and that colour darkened
// while selected: a white picture turns 0xA0A0A0; a text drawn in dark ink on a light page keeps
// its ink after a tap (it never turns white).
TEST_F(GlurbWidgetsTest, AdjustArrowReturnsToItsOwnColourAfterATap) {
  struct Case {
    uint32_t rest, pressed;
  };
  for (const Case& c : {Case{0xFFFFFF, 0xA0A0A0}, Case{0x4A2F54, 0x2E1D34}}) {
    SCOPED_TRACE(c.rest);
    int value = 5;
    auto row = pm::make<GlurbKey>("row");
    auto sprite = pm::make<PmSprite>(30, 40);
    sprite->set_color(PmColor(c.rest));
    auto arrow = pm::make<GlurbAdjustArrow>(sprite, [&] { return value; }, [&](int32_t v) { value = v; });
    row->right = arrow;
    row->select();
    arrow->select();
    EXPECT_EQ(value, 6);
    EXPECT_EQ(sprite->get_color().u32() & 0xFFFFFFu, c.pressed);
    row->select();  // the direction let go: the selection back on the row
    EXPECT_EQ(sprite->get_color().u32() & 0xFFFFFFu, c.rest);
    row->select();
    arrow->select();
    arrow->deselect();
    EXPECT_EQ(sprite->get_color().u32() & 0xFFFFFFu, c.rest);
    // Linked widgets hold each other until destroyed, as a screen destroys its widgets.
    row->destroy();
    arrow->destroy();
  }
}


// The name under the "cannot reach" message fits the popover's line: a short one whole, a long one
// (from the options file or another machine) cut in its middle as the lobby cuts it.
TEST_F(GlurbWidgetsTest, AnUnreachableNameFitsThePopoversLine) {
  const std::string longName(64, 'W');
  for (const std::string& name : {std::string("GlurbPlayerC"), longName, longName + " (2)"}) {
    auto popover = GlurbPopoverOptions::gameLost("Lost connection to server", name, nullptr);
    popover->create();
    ASSERT_TRUE(popover->_name);
    const std::string detail = popover->_name->get_text();
    auto line = GlurbUI::makeLocTextSmall(0, 0, 0, detail, true);
    EXPECT_LE(line->oneLineWidth(), popover->_textWidth) << detail;
    if (name.size() < 20) EXPECT_EQ(detail, name);
    else EXPECT_EQ(detail.substr(0, 3) + detail.substr(detail.find("...")), "WWW...WW" + name.substr(64)) << detail;
    line->destroy();
    popover->destroy();
  }
}

namespace {
// The missing-letter marks a kit text draws.
size_t marksDrawn(LocalizedText& text) {
  const std::u32string chars = pm::utf8Decode(text.get_text());
  std::u32string drawn;
  if (text.bitmapMode) {
    drawn = text.bitmapText->lettersToDraw(chars);
  } else {
    auto font = platform::Assets::getFont(text.pebblemintText->get_font().value_or(""));
    drawn = pm::lettersToDraw(chars, [&font](size_t, char32_t c) { return font && font->holds(c); });
  }
  return static_cast<size_t>(std::count(drawn.begin(), drawn.end(), pm::kMissingLetterMark));
}
// A string without its white space (lines break at spaces).
std::string inked(const std::string& s) {
  std::string out;
  for (char c : s)
    if (c != ' ' && c != '\n') out += c;
  return out;
}
}  // namespace

// Every refusal of the stage-folder check, in every language and with the folder names a player
// meets (everyday ones, a Cyrillic one, accented letters, the longest shown of wide letters), shows
// whole above its OK button with the window's ground between them, inside the screen: the message's
// words before and after the name, the name on its line in faces that draw its letters (no mark),
// whole where it fits, else cut with one "..." and no "…" (a letter some faces lack).
TEST_F(GlurbWidgetsTest, AStageFolderRefusalShowsWholeAboveItsButtonInEveryLanguage) {
  using Kind = StageFoldersCheck::Kind;
  const std::string longest = StageFoldersCheck::safeName(std::string(60, 'W'));
  std::string ideographs;
  for (int i = 0; i < 60; ++i) ideographs += "\u5834";
  const std::vector<std::string> names = {
      "arena",  "lava_castle",           "my_stage", "Volcano Arena v2",
      "Казино", "Château Éléphant Über", longest,    StageFoldersCheck::safeName(ideographs)};
  for (int language = 0; language < LocalizationStrings::languageCount; ++language) {
    LocalizationStrings::set_language(language);
    // The five texts of the check (the last names no folder) and the host's pick of a stage this
    // machine lacks.
    std::vector<std::pair<std::string, std::string>> refusals;
    for (Kind kind : {Kind::HostOnly, Kind::OwnOnly, Kind::Moved, Kind::OtherFile})
      for (const std::string& name : names) refusals.emplace_back(StageFoldersCheck::key(kind), name);
    refusals.emplace_back(StageFoldersCheck::key(Kind::Beyond), "");
    refusals.emplace_back(StageFoldersCheck::kPickedMissing, "");
    for (const auto& [key, name] : refusals) {
      const std::string where = key + " (" + name + ") in " + LocalizationStrings::languageName();
      auto popover = pm::make<GlurbPopoverOptions>(key);
      popover->_argument = name;
      popover->create();
      double top = 1e9, bottom = 0;
      std::string shown;
      for (LocalizedText* part :
           {popover->_text.get(), popover->_name.get(), popover->_nameEnd.get(), popover->_rest.get()}) {
        if (!part || part->get_text().empty()) continue;
        top = std::min(top, part->y + part->yOffset);
        bottom = std::max(bottom, part->y + part->yOffset + part->linesHeight());
        shown += part->get_text() + " ";
      }
      const auto& window = popover->_window->_window;
      EXPECT_GE(top, window->y + 4) << where;
      EXPECT_GE(popover->_confirmButton->y - bottom, 2) << where << ": its last line ends at " << bottom;
      EXPECT_EQ(popover->_confirmButton->y, popover->_buttonsY) << where;
      EXPECT_GE(window->y, 0) << where;
      EXPECT_LE(popover->_confirmButton->y + popover->_confirmButton->height, 180) << where;
      // The message's words around the name, the name whole or cut once.
      const std::string message = LocalizationStrings::getTranslation(key);
      const size_t at = message.find('@');
      if (at == std::string::npos) {
        EXPECT_EQ(inked(shown), inked(message)) << where;
      } else {
        ASSERT_TRUE(popover->_name) << where;
        const std::string before = inked(message.substr(0, at)), after = inked(message.substr(at + 1));
        const std::string all = inked(shown);
        ASSERT_GE(all.size(), before.size() + after.size()) << where << ": " << shown;
        EXPECT_EQ(all.substr(0, before.size()), before) << where << ": " << shown;
        EXPECT_EQ(all.substr(all.size() - after.size()), after) << where << ": " << shown;
        const std::string line = popover->_name->get_text();
        EXPECT_EQ(marksDrawn(*popover->_name), 0u) << where << ": " << line;
        EXPECT_EQ(line.find("\u2026"), std::string::npos) << where << ": " << line;
        const size_t cut = line.find("...");
        EXPECT_EQ(line.find("...", cut == std::string::npos ? 0 : cut + 1), std::string::npos)
            << where << ": " << line;
        if (name.size() < 30)
          EXPECT_NE(line.find(name), std::string::npos) << where << ": " << line;
        else
          EXPECT_NE(cut, std::string::npos) << where << ": " << line;
        double width = popover->_name->oneLineWidth();
        if (popover->_nameEnd) width += popover->_nameEnd->oneLineWidth();
        EXPECT_LE(width, popover->_textWidth) << where << ": " << line;
      }
      popover->destroy();
    }
  }
  LocalizationStrings::set_language(0);
}
