// The engine's gamepad manager under scripted joysticks: a block steered by the first gamepad's
// left stick (and d-pad), turning gold while button A is held; a small marker shows the right
// stick's position inside its frame.
#include "EngineScenes.h"
#include "pebblemint/PmG.h"
#include "pebblemint/PmSprite.h"
#include "pebblemint/PmState.h"
#include "pebblemint/input/gamepad/PmGamepad.h"
#include "pebblemint/input/gamepad/PmGamepadManager.h"

namespace {

class GamepadScene : public PmState {
  PM_CLASS(GamepadScene)
 public:
  pm::Ref<PmSprite> block;
  pm::Ref<PmSprite> frame;
  pm::Ref<PmSprite> marker;

  void create() override {
    PmState::create();
    set_bgColor(0xFF20243A);
    frame = pm::make<PmSprite>(270, 10);
    frame->makeGraphic(40, 40, 0xFF3C4466);
    add(frame);
    marker = pm::make<PmSprite>(287, 27);
    marker->makeGraphic(6, 6, 0xFFE8ECF8);
    add(marker);
    block = pm::make<PmSprite>(152, 82);
    block->makeGraphic(16, 16, 0xFFFFFFFF);
    block->set_color(0xFF4FC3F7);
    add(block);
  }

  void update(double elapsed) override {
    PmState::update(elapsed);
    PmGamepad* pad = PmG::gamepads ? PmG::gamepads->getByID(0) : nullptr;
    if (!pad) return;
    double dx = pad->analog->value->get_LEFT_STICK_X();
    double dy = pad->analog->value->get_LEFT_STICK_Y();
    if (pad->pressed->get_DPAD_LEFT() || pad->justPressed->get_DPAD_LEFT()) dx = -1;
    if (pad->pressed->get_DPAD_RIGHT() || pad->justPressed->get_DPAD_RIGHT()) dx = 1;
    block->set_x(block->get_x() + dx * 120 * elapsed);
    block->set_y(block->get_y() + dy * 120 * elapsed);
    bool held = pad->pressed->get_A() || pad->justPressed->get_A();
    block->set_color(held ? 0xFFFFC94F : 0xFF4FC3F7);
    marker->set_x(287 + pad->analog->value->get_RIGHT_STICK_X() * 17);
    marker->set_y(27 + pad->analog->value->get_RIGHT_STICK_Y() * 17);
  }
};

}  // namespace

PM_CLASS_DEF(GamepadScene, PmState, "scenes.GamepadScene")
ENGINE_SCENE("gamepad", GamepadScene, "a block steered by the first gamepad's left stick and d-pad");
