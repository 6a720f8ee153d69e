// The menu cursor scene: the keyboard players steer their cursors over six menu buttons; a
// button under a cursor lights up, and a press shows which player pressed it with which button
// ("menu-cursors"). Presses are also printed on standard output ("step 40 pressed PLAY by P1 with
// JumpButton").
#include <cstdio>
#include <string>

#include "EngineScenes.h"
#include "game/CursorButton.h"
#include "game/GlurbInteractable.h"
#include "game/PlayerCursors.h"
#include "game/glurbInput/GlurbInputManager.h"
#include "pebblemint/PmG.h"
#include "pebblemint/PmSprite.h"
#include "pebblemint/PmState.h"
#include "pebblemint/input/mouse/PmMouse.h"
#include "pebblemint/math/PmPoint.h"
#include "pebblemint/text/PmText.h"

namespace {

// Lays out six menu buttons for the cursors of the input manager's players and reports each press.
// The scene hands its buttons and the manager's player list to PlayerCursors, and the buttons
// answer through select, deselect and press. A press looks up the acting player in that same list,
// then writes the result on the plate and to standard output. This counter links the two classes:
// the scene raises it before the rest of a step's work, and press prints it.
int sceneSteps = 0;

// A plain menu button: a coloured plate with a caption; lit while selected, and the caption of
// the last press below it.
class SceneButton : public PmSprite, public CursorButton {
  PM_CLASS(SceneButton)
 public:
  static constexpr uint32_t PLATE = 0xFF3A3F6Bu, LIT = 0xFF5A8CF0u;
  std::string caption;
  bool selected = false;
  pm::Ref<PmText> label;
  pm::Ref<PmText> pressedBy;

  // Both texts are placed once, from the x and y given here: with y = 40 the caption sits at 44
  // and the press line at 56, on a plate that spans 40 to 70.
  void construct(double x = 0, double y = 0, const std::string& text = "") {
    PmSprite::construct(x, y);
    makeGraphic(84, 30, PmColor(0xFFFFFFFFu));
    PmSprite::set_color(PmColor(PLATE));
    caption = text;
    label = pm::make<PmText>(x, y + 4, 84, text, 8);
    label->set_alignment("center");
    pressedBy = pm::make<PmText>(x, y + 16, 84, std::string(""), 8);
    pressedBy->set_alignment("center");
  }
  // The texts are added to no group, so they show only because the button draws them, after the
  // plate so that they lie on top of it.
  void draw() override {
    PmSprite::draw();
    label->draw();
    pressedBy->draw();
  }
  double set_x(double v) override { return PmSprite::set_x(v); }
  double set_y(double v) override { return PmSprite::set_y(v); }
  double get_x() override { return x; }
  double get_y() override { return y; }
  double get_width() override { return PmSprite::get_width(); }
  double set_width(double v) override { return PmSprite::set_width(v); }
  double get_height() override { return PmSprite::get_height(); }
  double set_height(double v) override { return PmSprite::set_height(v); }
  bool get_selected() override { return selected; }
  void select() override {
    selected = true;
    PmSprite::set_color(PmColor(LIT));
  }
  void deselect() override {
    selected = false;
    PmSprite::set_color(PmColor(PLATE));
  }
  void press(InputButtons button) override {
    int player = 0;
    // The player number is the index in the manager's list plus one, so the second entry gives P2.
    // Without a match it stays 0 and the output reads P0.
    for (size_t i = 0; i < GlurbInputManager::inputs.size(); ++i)
      if (GlurbInputManager::inputs[i] == GlurbInteractable::ActiveInput) player = static_cast<int>(i) + 1;
    static const char* const names[] = {"JUMP", "ATTACK", "SWAP", "START"};
    // The button's enum value indexes the table above, so the two must keep the same order.
    pressedBy->set_text("P" + std::to_string(player) + " " + names[static_cast<int>(button)]);
    std::printf("step %d pressed %s by P%d with %s\n", sceneSteps, caption.c_str(), player, pm::enumName(button).c_str());
    // Flushed at once, since piped output is otherwise held back in a buffer.
    std::fflush(stdout);
  }
};

class MenuCursorsScene : public PmState {
  PM_CLASS(MenuCursorsScene)
 public:
  void create() override {
    PmState::create();
    set_bgColor(0xFF1B1730u);
    if (PmG::mouse) PmG::mouse->set_visible(false);
    GlurbInputManager::initialize();
    auto title = pm::make<PmText>(0, 8, 320, std::string("MENU CURSORS"), 8);
    title->set_alignment("center");
    add(title);
    PlayerCursors::ButtonList buttons;
    const char* captions[] = {"PLAY", "ONLINE", "OPTIONS", "STAGES", "GLURBS", "QUIT"};
    for (int i = 0; i < 6; ++i) {
      // Three columns by integer division: GLURBS, i = 4, lands in column 1 of row 1, at 120, 100.
      auto b = pm::make<SceneButton>(20 + (i % 3) * 100.0, 40 + (i / 3) * 60.0, std::string(captions[i]));
      add(b);
      buttons.push_back(b);
    }
    // Below the second row, whose plates end at y = 130, so this point touches no button.
    auto start = pm::make<PmPoint>(160, 160);
    auto cursors = pm::make<PlayerCursors>(&GlurbInputManager::inputs, buttons, start.get());
    add(cursors);
  }
  void update(double elapsed) override {
    ++sceneSteps;
    PmState::update(elapsed);
  }
  void destroy() override {
    PlayerCursors::destroyCursors();
    PmState::destroy();
  }
};

}  // namespace

PM_CLASS_DEF(SceneButton, PmSprite, "scenes.SceneButton")
PM_CLASS_DEF(MenuCursorsScene, PmState, "scenes.MenuCursorsScene")
ENGINE_SCENE("menu-cursors", MenuCursorsScene, "the keyboard players' cursors over six menu buttons");
