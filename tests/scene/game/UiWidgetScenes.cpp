// Menu-kit widget scenes: simple and fancy buttons, label bars and adjust arrows, a popover and the
// on-screen keyboard, in English and in Japanese, on the shared scrolling background.
#include <string>

#include "../engine/EngineScenes.h"
#include "KitScene.h"
#include "game/GlurbInteractable.h"
#include "game/glurbUI/GlurbAdjustArrow.h"
#include "game/glurbUI/GlurbFancyButton.h"
#include "game/glurbUI/GlurbKeyboard.h"
#include "game/glurbUI/GlurbPopoverOptions.h"
#include "game/glurbUI/GlurbSimpleButton.h"
#include "game/glurbUI/GlurbWindow.h"
#include "game/glurbUI/LocalizedText.h"

namespace {

using scenes::KitScene;

// A small text target for the keyboard.
pm::Ref<LocalizedText> nameTarget(const std::string& text) {
  auto t = GlurbUI::makeLocTextSmall(0, 0, 0, text, true, true);
  t->set_visible(false);
  return t;
}

// Buttons: simple back buttons, fancy buttons (one selected), label bars and adjust arrows.
class ButtonsScene : public KitScene {
  PM_CLASS(ButtonsScene)
 public:
  void build() override {
    add(pm::make<GlurbWindow>(6, 4, 308, 172, GlurbWindowStyle::PinkFlipflop));
    auto back = pm::make<GlurbSimpleButton>(20, 20, pm::Dynamic(std::string("assets/ui/shared/Buttons/Back_Button_33x21.png")));
    add(back);
    auto backSelected =
        pm::make<GlurbSimpleButton>(60, 20, pm::Dynamic(std::string("assets/ui/shared/Buttons/Back_Button_33x21.png")));
    add(backSelected);
    auto confirm = pm::make<GlurbFancyButton>(pm::Dynamic(std::string("assets/ui/Netplay/create_game_bg.png")), 110, 16,
                                              std::string("Confirm"));
    add(confirm);
    auto backFancy = pm::make<GlurbFancyButton>(pm::Dynamic(std::string("assets/ui/back_button_bg.png")), 210, 16,
                                                std::string("Back"), nullptr, 60);
    add(backFancy);
    auto stretched = pm::make<GlurbFancyButton>(pm::Dynamic(std::string("assets/ui/Netplay/create_game_bg.png")), 30, 60,
                                                std::string("Create Game"), nullptr, 110, 28, GlurbButtonFillMode::Stretch());
    add(stretched);
    auto join = pm::make<GlurbFancyButton>(pm::Dynamic(std::string("assets/ui/Netplay/create_game_bg.png")), 170, 60,
                                           std::string("Join Game"), nullptr, 110);
    add(join);
    // Cursor mode: each widget keeps its own selected look, so two are shown selected at once.
    GlurbInteractable::setCursorMode(true);
    backSelected->select();
    join->select();
    GlurbInteractable::setCursorMode(false);
    for (int i = 0; i < 3; ++i) {
      auto bar = GlurbUI::makeOblong(200, 14, i == 1 ? 0x88000000 : 0x44000000);
      bar->setPosition(60, 104 + i * 18);
      add(bar);
      const char* keys[] = {"Stock", "Time", "Online"};
      auto t = GlurbUI::makeLocTextSmall(60, 104 + i * 18, 200, keys[i]);
      t->set_alignment("center");
      t->setBorderStyle(PmTextBorderStyle::SHADOW, 0x44000000, 1, 1);
      add(t);
    }
    auto left = pm::make<PmSprite>(40, 123);
    left->loadGraphic(pm::Dynamic(std::string("assets/ui/Netplay/server_select_icon.png")));
    left->set_flipX(true);
    auto arrowL = pm::make<GlurbAdjustArrow>(left, [] { return 0; }, [](int32_t) {});
    add(arrowL);
    auto right = pm::make<PmSprite>(268, 123);
    right->loadGraphic(pm::Dynamic(std::string("assets/ui/Netplay/server_select_icon.png")));
    add(pm::make<GlurbAdjustArrow>(right, [] { return 0; }, [](int32_t) {}));
  }
};

// A two-button question over a menu.
class PopoverScene : public KitScene {
  PM_CLASS(PopoverScene)
 public:
  void build() override {
    add(pm::make<GlurbWindow>(20, 20, 280, 140, GlurbWindowStyle::RedPlus));
    openSubState(pm::make<GlurbPopoverOptions>("Are you sure you want to leave this lobby?", true));
  }
};

// The on-screen keyboard over a menu, editing a name.
class KeyboardScene : public KitScene {
  PM_CLASS(KeyboardScene)
 public:
  pm::Ref<LocalizedText> target;
  void build() override {
    target = nameTarget(language() == 1 ? "ぐるぶ" : "Glurb");
    add(target);
    openSubState(pm::make<GlurbKeyboard>(16, target));
  }
  void destroy() override {
    target = nullptr;
    KitScene::destroy();
  }
};

// The screen a zoom opens onto: another window with the chosen button's name.
class ZoomTargetScene : public KitScene {
  PM_CLASS(ZoomTargetScene)
 public:
  void build() override {
    add(pm::make<GlurbWindow>(30, 24, 260, 132, GlurbWindowStyle::RedPlus));
    auto t = GlurbUI::makeLocTextLarge(30, 70, 260, "Join Game");
    t->set_alignment("center");
    add(t);
  }
};

// Leaving a screen through a fancy button: on the third step the screen zooms into "Join Game",
// whose shape opens onto the next screen, and the game switches to it when the zoom ends.
class ZoomScene : public KitScene {
  PM_CLASS(ZoomScene)
 public:
  pm::Ref<GlurbFancyButton> join;
  int32_t steps = 0;
  void build() override {
    add(pm::make<GlurbWindow>(6, 4, 308, 172, GlurbWindowStyle::PinkFlipflop));
    add(pm::make<GlurbFancyButton>(pm::Dynamic(std::string("assets/ui/Netplay/create_game_bg.png")), 30, 76,
                                   std::string("Create Game"), nullptr, 110));
    join = pm::make<GlurbFancyButton>(pm::Dynamic(std::string("assets/ui/Netplay/create_game_bg.png")), 180, 76,
                                      std::string("Join Game"), nullptr, 110);
    add(join);
    join->select();
  }
  void update(double elapsed) override {
    KitScene::update(elapsed);
    if (++steps == 3) {
      auto next = pm::make<ZoomTargetScene>();
      next->create();
      join->zoomThroughButton(next);
    }
  }
  void destroy() override {
    join = nullptr;
    KitScene::destroy();
  }
};

PM_CLASS_DEF(ButtonsScene, KitScene, "scenes.ButtonsScene")
PM_CLASS_DEF(ZoomTargetScene, KitScene, "scenes.ZoomTargetScene")
PM_CLASS_DEF(ZoomScene, KitScene, "scenes.ZoomScene")
PM_CLASS_DEF(PopoverScene, KitScene, "scenes.PopoverScene")
PM_CLASS_DEF(KeyboardScene, KitScene, "scenes.KeyboardScene")
KIT_SCENE(ButtonsScene, 1, Ja)
KIT_SCENE(PopoverScene, 1, Ja)
KIT_SCENE(KeyboardScene, 1, Ja)

}  // namespace

ENGINE_SCENE("ui-buttons-en", ButtonsScene, "simple and fancy buttons, label bars, adjust arrows, English");
ENGINE_SCENE("ui-buttons-ja", ButtonsSceneJa, "simple and fancy buttons, label bars, adjust arrows, Japanese");
ENGINE_SCENE("ui-popover-en", PopoverScene, "a two-button popover, English");
ENGINE_SCENE("ui-popover-ja", PopoverSceneJa, "a two-button popover, Japanese");
ENGINE_SCENE("ui-keyboard-en", KeyboardScene, "the on-screen keyboard, Latin grids");
ENGINE_SCENE("ui-zoom", ZoomScene, "leaving a screen by zooming through a fancy button");
ENGINE_SCENE("ui-keyboard-ja", KeyboardSceneJa, "the on-screen keyboard, kana grids");
