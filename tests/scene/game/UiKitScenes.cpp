// Menu-kit scenes: windows, text and title banners, each in English and in Japanese (text also in
// Chinese, banners also in Russian), on the shared scrolling background.
#include <string>

#include "../engine/EngineScenes.h"
#include "KitScene.h"
#include "game/glurbUI/GlurbBackground.h"
#include "game/glurbUI/GlurbTitle.h"
#include "game/glurbUI/GlurbUI.h"
#include "game/glurbUI/GlurbWindow.h"
#include "game/glurbUI/LocalizationStrings.h"
#include "game/glurbUI/LocalizedText.h"
#include "pebblemint/PmState.h"
#include "pebblemint/text/PmBitmapText.h"
#include "pebblemint/text/PmText.h"

namespace {

using scenes::KitScene;

// The six window looks with a line of text in each.
class WindowsScene : public KitScene {
  PM_CLASS(WindowsScene)
 public:
  // KitScene::create() calls this last, after the language is selected and the background added,
  // so the windows land in front of the background.
  void build() override {
    const GlurbWindowStyle styles[] = {GlurbWindowStyle::RedPlus,      GlurbWindowStyle::BluePlus,
                                       GlurbWindowStyle::GreenZigzag,  GlurbWindowStyle::PurpleCircuit,
                                       GlurbWindowStyle::PinkFlipflop, GlurbWindowStyle::YellowFlat};
    const char* keys[] = {"Online Play", "Glurb Select", "Join Game", "Create Game", "Options", "Back"};
    // One index picks both the look and its text, so the two arrays must stay in step and hold at
    // least six entries each.
    for (int i = 0; i < 6; ++i) {
      // Three columns and two rows with gaps of 8: i = 4 gives column 1, row 1, so x = 112 and y =
      // 94. The last window ends at 312 across and 172 down.
      const int x = 8 + (i % 3) * 104, y = 8 + (i / 3) * 86;
      add(pm::make<GlurbWindow>(x, y, 96, 78, styles[i]));
      // The width of 88 is the window's 96 less 4 on either side, so centring the text in it also
      // centres it in the window.
      auto label = GlurbUI::makeLocTextSmall(x + 4, y + 30, 88, keys[i]);
      label->set_alignment("center");
      label->set_textColor(0xFF1C1530);
      add(label);
    }
  }
};

// Small and large menu text, the label, plain bitmap text and the match timer's digits.
class TextScene : public KitScene {
  PM_CLASS(TextScene)
 public:
  // Members are added back to front: the window first, then each dark plate before the text that
  // sits on it.
  void build() override {
    add(pm::make<GlurbWindow>(6, 4, 308, 172, GlurbWindowStyle::BluePlus));
    // The top byte of the colour is its alpha, 0x88 of 0xFF, so the window shows through at
    // roughly half strength.
    auto plate = GlurbUI::makeOblong(130, 26, 0x88000000);
    plate->setPosition(18, 16);
    add(plate);
    auto label = GlurbUI::makeLabel("Options");
    label->setPosition(24, 18);
    add(label);
    auto small = GlurbUI::makeLocTextSmall(24, 50, 270, "Are you sure you want to leave this lobby?");
    small->set_textColor(0xFF1C1530);
    add(small);
    // Spans x 20 to 296, which leaves a margin around the 270 wide text that starts at 24 and ends
    // at 294.
    auto plate2 = GlurbUI::makeOblong(276, 24, 0x88000000);
    plate2->setPosition(20, 72);
    add(plate2);
    auto large = GlurbUI::makeLocTextLarge(24, 74, 270, "Waiting for players...");
    large->setBorderStyle(PmTextBorderStyle::SHADOW, 0x44000000, 1, 1);
    add(large);
    // Mixes kana and Latin letters in one string, so both scripts are asked for even in the
    // English scene.
    auto named = GlurbUI::makeLocTextSmall(24, 104, 0, "ぐるぶ Glurb", true, true);
    named->set_textColor(0xFF2E2550);
    add(named);
    auto plain = GlurbUI::bitmapText(24, 124, "P1  x99  960x540", 0);
    plain->set_color(PmColor(0x2E2550));
    add(plain);
    auto timer = pm::make<PmBitmapText>(GlurbUI::get_numericMonospaceFont());
    timer->setPosition(24, 146);
    timer->set_text("12:34");
    timer->scale->set(2, 2);
    add(timer);
    // No colour is passed here, unlike the two plates above, so this bar shows makeOblong's
    // default.
    auto bar = GlurbUI::makeOblong(120, 14);
    bar->setPosition(170, 144);
    add(bar);
  }
};

// Title banners: the four styles with the text and picture paths.
class BannersScene : public KitScene {
  PM_CLASS(BannersScene)
 public:
  void build() override {
    using K = GlurbTitleBackground::Kind;
    // The rows below fill these fields by position, so reordering the fields means reordering
    // every row. GlurbTitle's constructor takes the width second, not last.
    struct B {
      const char* text;
      GlurbTitleTextColor color;
      GlurbTitleBackground bg;
      GlurbTitleStyle style;
      int width;
    };
    // Rounded and Ribbon appear twice, Diamond and Square once. Five rows use a patterned
    // background and the last a plain fill.
    const B banners[] = {
        {"Options", GlurbTitleTextColor::Salmon(), GlurbTitleBackground::of(K::BlueBullseye), GlurbTitleStyle::Rounded,
         168},
        {"Game Mode", GlurbTitleTextColor::Lemon(), GlurbTitleBackground::of(K::BlueStripes), GlurbTitleStyle::Ribbon,
         159},
        {"Stage Select", GlurbTitleTextColor::Lime(), GlurbTitleBackground::of(K::GoldMerge), GlurbTitleStyle::Diamond,
         176},
        {"Join Game", GlurbTitleTextColor::Periwinkle(), GlurbTitleBackground::of(K::PurpleTiles),
         GlurbTitleStyle::Square, 170},
        {"Create Game", GlurbTitleTextColor::Sunset(), GlurbTitleBackground::of(K::PinkDiagonal),
         GlurbTitleStyle::Rounded, 188},
        {"Online Play", GlurbTitleTextColor::Spruce(), GlurbTitleBackground::Fill(0xFF4A3F7A), GlurbTitleStyle::Ribbon,
         188},
    };
    double y = 4;
    for (const B& b : banners) {
      auto title = pm::make<GlurbTitle>(b.text, b.width, b.color, b.bg, b.style);
      // Centres on x = 160 using the width the finished title reports, not the requested one.
      // Dividing by 2.0 keeps the half: a width of 159 gives x = 80.5.
      title->setPosition(160 - title->_width / 2.0, y);
      add(title);
      // Six banners start at y 4, 33, 62, 91, 120 and 149; a seventh would start at 178.
      y += 29;
    }
  }
};

// Hand-written classes need their own PM_CLASS_DEF, while KIT_SCENE declares and defines its class
// in one go. KIT_SCENE(WindowsScene, 1, Ja) makes WindowsSceneJa, which inherits build() and only
// returns 1 from language().
PM_CLASS_DEF(WindowsScene, KitScene, "scenes.WindowsScene")
PM_CLASS_DEF(TextScene, KitScene, "scenes.TextScene")
PM_CLASS_DEF(BannersScene, KitScene, "scenes.BannersScene")
KIT_SCENE(WindowsScene, 1, Ja)
KIT_SCENE(TextScene, 1, Ja)
KIT_SCENE(TextScene, 9, Zh)
KIT_SCENE(BannersScene, 1, Ja)
KIT_SCENE(BannersScene, 2, Ru)

}  // namespace

// The plain classes keep KitScene's language 0, which these entries list as English.
ENGINE_SCENE("ui-windows-en", WindowsScene, "the six window looks, English");
// Names a class generated by KIT_SCENE above, so a new language needs a KIT_SCENE line there as
// well as an entry here.
ENGINE_SCENE("ui-windows-ja", WindowsSceneJa, "the six window looks, Japanese");
ENGINE_SCENE("ui-text-en", TextScene, "menu text, label, bitmap text, timer digits, English");
ENGINE_SCENE("ui-text-ja", TextSceneJa, "menu text, label, bitmap text, timer digits, Japanese");
ENGINE_SCENE("ui-text-zh", TextSceneZh, "menu text, label, bitmap text, timer digits, Chinese");
ENGINE_SCENE("ui-banners-en", BannersScene, "title banners: styles, fills, English letters");
ENGINE_SCENE("ui-banners-ja", BannersSceneJa, "title banners: styles, fills, Japanese text");
ENGINE_SCENE("ui-banners-ru", BannersSceneRu, "title banners: styles, fills, Russian text");
