// Text scenes: TrueType text in the engine's default font with each border style, and bitmap-font
// text wrapped and aligned in the content tree's bitmap font and in the built-in font.
#include <string>

#include "EngineScenes.h"
#include "pebblemint/PmState.h"
#include "pebblemint/text/PmBitmapFont.h"
#include "pebblemint/text/PmBitmapText.h"
#include "pebblemint/text/PmText.h"

namespace {

// Five lines of "Pebble Pixel" at 16 px: no border, shadow, outline, fast outline, and an outline
// in a translucent colour; then two smaller lines, one with a two-pixel shadow.
class TtfBordersScene : public PmState {
  PM_CLASS(TtfBordersScene)
 public:
  void create() override {
    PmState::create();
    set_bgColor(0xFF305070);
    struct Line {
      const char* text;
      PmTextBorderStyle style;
      uint32_t color, border;
      double size;
    };
    const Line lines[] = {
        {"No border", PmTextBorderStyle::NONE, 0xFFFFFFFF, 0xFF000000, 1},
        {"Shadow", PmTextBorderStyle::SHADOW, 0xFFFFE080, 0xFF000000, 1},
        {"Outline", PmTextBorderStyle::OUTLINE, 0xFFFFFFFF, 0xFFC03030, 1},
        {"Fast outline", PmTextBorderStyle::OUTLINE_FAST, 0xFF80FFA0, 0xFF102040, 1},
        {"Outline 50%", PmTextBorderStyle::OUTLINE, 0xFFFFFFFF, 0x80000000, 2},
    };
    double y = 8;
    for (const Line& l : lines) {
      auto t = pm::make<PmText>(10, y, 0, std::string(l.text), 16);
      t->set_color(PmColor(l.color));
      t->setBorderStyle(l.style, PmColor(l.border), l.size, 1);
      add(t);
      y += 28;
    }
    auto small =
        pm::make<PmText>(180, 12, 130, std::string("Size 8, wrapped in a field 130 pixels wide, centred."));
    small->set_alignment("center");
    small->setBorderStyle(PmTextBorderStyle::SHADOW, PmColor(0xFF000000u), 2, 1);
    add(small);
    auto right = pm::make<PmText>(180, 60, 130, std::string("Right-aligned\nwith a fast outline"));
    right->set_alignment("right");
    right->set_color(PmColor(0xFFFFC0C0u));
    right->setBorderStyle(PmTextBorderStyle::OUTLINE_FAST, PmColor(0xFF400000u), 1, 1);
    add(right);
  }
};

// The content tree's bitmap font "Pebble Sans" in fields 150 pixels wide, one per alignment, and
// the built-in font below: wrapped by character with an outline, and on a background.
class BitmapWrappedScene : public PmState {
  PM_CLASS(BitmapWrappedScene)
 public:
  void create() override {
    PmState::create();
    set_bgColor(0xFF203028);
    auto sans = PmBitmapFont::fromAngelCode(pm::Dynamic("assets/fonts/ubuntu-bitmap_0.png"),
                                            pm::Dynamic("assets/fonts/ubuntu-bitmap.fnt"));
    const std::string text = "The quick brown fox jumps over the lazy dog. Съешь же ещё этих булок.";
    const char* alignments[] = {"left", "center", "right", "justify"};
    for (int i = 0; i < 4; ++i) {
      auto t = pm::make<PmBitmapText>(sans);
      t->set_autoSize(false);
      t->set_fieldWidth(150);
      t->set_alignment(alignments[i]);
      t->set_text(text);
      t->setPosition(5 + (i % 2) * 160, 4 + (i / 2) * 58);
      t->set_background(true);
      t->set_backgroundColor(PmColor(0xFF304840u));
      if (i == 1) t->setBorderStyle(PmTextBorderStyle::SHADOW, PmColor(0xFF000000u), 1, 1);
      add(t);
    }
    auto tiny = pm::make<PmBitmapText>();
    tiny->set_autoSize(false);
    tiny->set_fieldWidth(150);
    tiny->set_wrapByWord(false);
    tiny->set_text("Built-in font, wrapped by character: 0123456789 !?{}[]\\");
    tiny->set_useTextColor(true);
    tiny->set_textColor(PmColor(0xFFFFE080u));
    tiny->setBorderStyle(PmTextBorderStyle::OUTLINE, PmColor(0xFF000000u), 1, 1);
    tiny->setPosition(5, 124);
    add(tiny);
    auto centred = pm::make<PmBitmapText>();
    centred->set_text("Centred lines\nof the built-in font\nwith padding");
    centred->set_alignment("center");
    centred->set_padding(3);
    centred->set_lineSpacing(1);
    centred->set_background(true);
    centred->set_backgroundColor(PmColor(0xFF6080A0u));
    centred->setPosition(190, 124);
    add(centred);
  }
};

}  // namespace

PM_CLASS_DEF(TtfBordersScene, PmState, "scenes.TtfBordersScene")
PM_CLASS_DEF(BitmapWrappedScene, PmState, "scenes.BitmapWrappedScene")
ENGINE_SCENE("text-ttf-borders", TtfBordersScene, "TrueType text in the default font with each border style");
ENGINE_SCENE("text-bitmap-wrapped", BitmapWrappedScene, "bitmap-font text wrapped and aligned, with borders");
