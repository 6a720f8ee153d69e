// The gamepad, its query lists, the manager and the id vocabulary, driven by joystick events as the
// platform's stage delivers them.
#include <gtest/gtest.h>

#include <cmath>

#include "../../core/EngineTestSupport.h"
#include "pebblemint/input/gamepad/PmGamepad.h"
#include "pebblemint/input/gamepad/PmGamepadButton.h"
#include "pebblemint/input/gamepad/PmGamepadInputID.h"
#include "pebblemint/input/gamepad/PmGamepadManager.h"
#include "pebblemint/input/gamepad/id/XInputID.h"
#include "pebblemint/input/gamepad/mappings/PS4Mapping.h"
#include "pebblemint/input/gamepad/mappings/XInputMapping.h"
#include "pebblemint/math/PmPoint.h"
#include "pebblemint/math/PmVector.h"
#include "platform/events/Event.h"

using I = PmGamepadInputID;
using platform::JoystickEvent;

namespace {

// Builds an event by hand. The defaults of zero let a button event name just its id, while hat and
// ball events also fill x and y.
JoystickEvent joy(const char* type, int32_t device, int32_t id = 0, double x = 0, double y = 0) {
  JoystickEvent e(type);
  e.device = device;
  e.id = id;
  e.x = x;
  e.y = y;
  return e;
}

// Gives each test its own manager, fed by calling its handlers directly, so a test controls
// exactly when an event arrives and when update() steps the state.
class GamepadTest : public enginetest::EngineTest {
 protected:
  pm::Ref<PmGamepadManager> manager;
  void SetUp() override {
    EngineTest::SetUp();
    manager = pm::make<PmGamepadManager>();
  }
  void TearDown() override {
    // The manager goes first, while the engine set up by the base class is still standing; this
    // mirrors the order in SetUp.
    manager->destroy();
    EngineTest::TearDown();
  }
  // Picks the manager's handler from the event type. The last branch takes whatever is left, so a
  // type not listed here is handled as an axis move; axes() relies on that branch.
  void send(JoystickEvent e) {
    if (e.type == JoystickEvent::BUTTON_DOWN) manager->handleButtonDownEvent(e);
    else if (e.type == JoystickEvent::BUTTON_UP) manager->handleButtonUpEvent(e);
    else if (e.type == JoystickEvent::HAT_MOVE) manager->handleHatMove(e);
    else if (e.type == JoystickEvent::BALL_MOVE) manager->handleBallMove(e);
    else if (e.type == JoystickEvent::DEVICE_ADDED) manager->handleDeviceAdded(e);
    else if (e.type == JoystickEvent::DEVICE_REMOVED) manager->handleDeviceRemoved(e);
    else manager->handleAxisMove(e);
  }
  // Sends one event carrying the whole axis list. The position in the list is the raw axis id, so
  // a test must give a value for each axis up to the last one it cares about.
  void axes(int32_t device, std::vector<double> values) {
    JoystickEvent e(JoystickEvent::AXIS_MOVE);
    e.device = device;
    e.axis = std::move(values);
    send(e);
  }
};

}  // namespace

// Name lookup ignores case and answers -1 both for NONE and for names it does not know, such as
// SELECT. The way back has no text for -1 or for 42, one past the last id.
TEST(GamepadInputIDTest, NamesAndValues) {
  EXPECT_EQ(I::fromString("a"), 0);
  EXPECT_EQ(I::fromString("Left_Trigger"), 17);
  EXPECT_EQ(I::fromString("right_stick_digital_left"), 41);
  EXPECT_EQ(I::fromString("NONE"), -1);
  EXPECT_EQ(I::fromString(""), -1);
  EXPECT_EQ(I::fromString("SELECT"), -1);
  EXPECT_EQ(I::toString(-2), "ANY");
  EXPECT_EQ(I::toString(0), "A");
  EXPECT_EQ(I::toString(35), "LEFT_STICK_DIGITAL_RIGHT");
  EXPECT_FALSE(I::toString(-1));
  EXPECT_FALSE(I::toString(42));
  // The ids -2 to 41 are 44 values; leaving out -1 gives 43. The loop below finds a name for each
  // of those, so the map has no room for an entry of its own for NONE.
  EXPECT_EQ(I::fromStringMap().size(), 43u);
  for (int32_t v = -2; v <= 41; ++v)
    if (v != -1) {
      // toString yields an optional text that is empty for -1, so dereferencing it is valid only
      // because the loop skips that value.
      EXPECT_EQ(I::fromString(*I::toString(v)), v);
    }
}

TEST(GamepadStickTest, SettingsAndText) {
  auto plain = pm::make<PmGamepadAnalogStick>(0, 1);
  EXPECT_EQ(plain->rawUp, -1);
  EXPECT_EQ(plain->rawRight, -1);
  EXPECT_EQ(plain->digitalThreshold, 0.5);
  EXPECT_EQ(plain->mode, PmAnalogToDigitalMode::BOTH);
  // Settings left out keep their defaults: giving up and down must not disturb the -1 of rawLeft
  // or the 0.5 threshold.
  auto part = pm::make<PmGamepadAnalogStick>(0, 1, PmAnalogStickSettings{.up = 3, .down = 4});
  EXPECT_EQ(part->rawUp, 3);
  EXPECT_EQ(part->rawDown, 4);
  EXPECT_EQ(part->rawLeft, -1);
  EXPECT_EQ(part->digitalThreshold, 0.5);
  // A threshold of 0 is a real setting and has to survive; code that took zero as "not given"
  // would put 0.5 back.
  auto zero = pm::make<PmGamepadAnalogStick>(0, 1, PmAnalogStickSettings{.threshold = 0});
  EXPECT_EQ(zero->digitalThreshold, 0);
  auto cell = pm::make<PmGamepadButton>(5);
  EXPECT_EQ(cell->ID, 5);
  EXPECT_EQ(cell->current, 0);
  EXPECT_EQ(cell->value, 0);
}

TEST_F(GamepadTest, DebugTexts) {
  // The four direction ids are raw button cells, separate from the axis ids 0 and 1. The stick
  // presses these cells when an axis crosses the threshold.
  EXPECT_EQ(XInputID::LEFT_ANALOG_STICK()->toString(),
            "(x: 0 | y: 1 | rawUp: 21 | rawDown: 22 | rawLeft: 23 | rawRight: 24 | digitalThreshold: 0.5 | mode: BOTH)");
  auto digital = pm::make<PmGamepadAnalogStick>(
      0, 1, PmAnalogStickSettings{.mode = PmAnalogToDigitalMode::ONLY_DIGITAL});
  EXPECT_TRUE(digital->toString().ends_with("mode: ONLY_DIGITAL)"));
  auto g = pm::make<PmGamepad>(0, manager.get());
  EXPECT_EQ(g->toString(), "(id: 0 | model: XINPUT | deadZone: 0.15)");
  g->destroy();
}

TEST_F(GamepadTest, NewGamepadAndModels) {
  // This gamepad is made directly rather than through the manager's createByID, so the test has to
  // destroy it itself at the end.
  auto g = pm::make<PmGamepad>(0, manager.get());
  EXPECT_EQ(g->model, PmGamepadModel::XINPUT);
  EXPECT_EQ(g->detectedModel, PmGamepadModel::XINPUT);
  EXPECT_TRUE(XInputMapping::staticClass().isInstance(g->mapping.get()));
  EXPECT_EQ(g->get_deadZone(), 0.15);
  EXPECT_EQ(g->deadZoneMode, PmGamepadDeadZoneMode::INDEPENDENT_AXES);
  EXPECT_EQ(g->axis, std::vector<double>(6, 0.0));
  EXPECT_TRUE(g->buttons.empty());
  EXPECT_TRUE(g->connected);
  EXPECT_FALSE(g->attachment);

  // An unknown model still gets a usable mapping, the XInput one. Setting the model later swaps
  // the mapping, but detectedModel keeps what was given at construction.
  auto u = pm::make<PmGamepad>(1, manager.get(), PmGamepadModel::UNKNOWN);
  EXPECT_TRUE(XInputMapping::staticClass().isInstance(u->mapping.get()));
  u->set_model(PmGamepadModel::PS4);
  EXPECT_TRUE(PS4Mapping::staticClass().isInstance(u->mapping.get()));
  EXPECT_EQ(u->detectedModel, PmGamepadModel::UNKNOWN);

  // A global dead zone overrides the gamepad's own when read. Setting the own value meanwhile is
  // still stored in _deadZone, although the getter goes on answering 0.3.
  manager->globalDeadZone = 0.3;
  EXPECT_EQ(g->get_deadZone(), 0.3);
  g->set_deadZone(0.2);
  EXPECT_EQ(g->get_deadZone(), 0.3);
  EXPECT_EQ(g->_deadZone, 0.2);
  manager->globalDeadZone.reset();

  // Asking for a cell creates it and grows the list to id + 1. Id 7 on an empty list gives 8
  // entries, of which 0 to 6 stay null, so code walking the list must expect null cells.
  EXPECT_NE(g->getButton(7), nullptr);
  EXPECT_EQ(g->buttons.size(), 8u);
  for (int i = 0; i < 7; ++i) EXPECT_FALSE(g->buttons[i]);
  EXPECT_EQ(g->getButton(-1), nullptr);
  EXPECT_EQ(g->getButton(-5), nullptr);  // no cell for any negative raw id
  EXPECT_EQ(g->buttons.size(), 8u);
  g->destroy();
  u->destroy();
  // The Refs still hold the objects after destroy(), which is why their fields can be read here.
  EXPECT_FALSE(g->connected);
  EXPECT_EQ(g->hat, nullptr);
  EXPECT_EQ(g->ball, nullptr);
}

// Follows one button through the status values: 2 just pressed, 1 held, -1 just released, 0 at
// rest. The event sets the new status and later updates move it on.
TEST_F(GamepadTest, ButtonStatusesThroughSteps) {
  send(joy(JoystickEvent::BUTTON_DOWN, 0, XInputID::A));
  PmGamepad* g = manager->getByID(0);
  ASSERT_TRUE(g);
  // The first update after the event leaves the status at 2, so a game step that runs after it can
  // still see the press. The second update turns it into 1.
  manager->update();
  EXPECT_TRUE(g->checkStatus(I::A, 2));
  EXPECT_FALSE(g->checkStatus(I::A, 1));
  EXPECT_TRUE(g->justPressed->get_A());
  // The pressed list matches status 1 alone, so it is false in the step where the button goes
  // down. Code that wants both must ask both lists.
  EXPECT_FALSE(g->pressed->get_A());
  EXPECT_TRUE(manager->anyJustPressed(I::A));
  EXPECT_FALSE(manager->anyPressed(I::A));
  manager->update();
  EXPECT_TRUE(g->pressed->get_A());
  EXPECT_FALSE(g->justPressed->get_A());
  EXPECT_TRUE(manager->anyPressed(I::A));
  EXPECT_EQ(g->firstPressedRawID(), XInputID::A);
  EXPECT_EQ(g->firstPressedID(), I::A);
  send(joy(JoystickEvent::BUTTON_UP, 0, XInputID::A));
  manager->update();
  EXPECT_TRUE(g->justReleased->get_A());
  EXPECT_EQ(g->firstJustReleasedRawID(), XInputID::A);
  EXPECT_EQ(g->firstPressedRawID(), -1);
  // The just-released status lasts for one step; this second update brings the cell back to 0.
  manager->update();
  EXPECT_FALSE(g->justReleased->get_A());
  // An empty list of ids matches nothing.
  EXPECT_FALSE(g->anyPressed({}));
  EXPECT_FALSE(g->pressed->get_ANY());

  // The first pressed cell, in raw-id order, whatever cells before it are released.
  send(joy(JoystickEvent::BUTTON_DOWN, 0, 3));
  send(joy(JoystickEvent::BUTTON_DOWN, 0, 5));
  send(joy(JoystickEvent::BUTTON_UP, 0, 3));
  // Two steps are needed: after the first, cell 5 is still just pressed, and the second makes it
  // held. That is also why the just-pressed query on the same ids ends up false.
  manager->update();
  manager->update();
  EXPECT_EQ(g->firstPressedRawID(), 5);
  EXPECT_TRUE(g->anyPressedRaw({1, 5}));
  EXPECT_FALSE(g->anyJustPressedRaw({1, 5}));
}

TEST_F(GamepadTest, AxesDeadZonesAndSticks) {
  auto g = pm::make<PmGamepad>(0, manager.get());
  // Writing the axis list directly bypasses the events, so no direction cell is touched. 0.3 is
  // past the default dead zone of 0.15 and therefore counts as input.
  g->axis = {0, 0, 0, 0.3, 0, 0};
  EXPECT_TRUE(g->anyInput());
  // Ids outside the six-entry list, on either side, read as 0 instead of indexing past it.
  EXPECT_EQ(g->getAxisValue(6), 0);
  EXPECT_EQ(g->getAxisValue(-1), 0);
  struct Case { double in, out; };
  // The value has to exceed the dead zone strictly: 0.15 reads 0 while 0.1501 passes. A passing
  // value is returned as it is, without rescaling from the edge of the zone, and the sign is kept.
  for (Case c : {Case{0.15, 0}, Case{0.1501, 0.1501}, Case{-0.2, -0.2}, Case{0.1, 0}}) {
    g->axis[0] = c.in;
    EXPECT_EQ(g->pressed->gamepad->getAnalogXAxisValue(g->mapping->leftStick.get()), c.out) << c.in;
  }
  // In circular mode the stick's length is compared, not each axis. (0.1, 0.12) has length about
  // 0.156, so both axes pass though each is below 0.15; (0.1, 0.1) has about 0.141, so both read
  // 0.
  g->deadZoneMode = PmGamepadDeadZoneMode::CIRCULAR;
  g->axis[0] = 0.1;
  g->axis[1] = 0.12;
  EXPECT_EQ(g->analog->value->get_LEFT_STICK_X(), 0.1);
  EXPECT_EQ(g->analog->value->get_LEFT_STICK_Y(), 0.12);
  g->axis[1] = 0.1;
  EXPECT_EQ(g->analog->value->get_LEFT_STICK_X(), 0);
  EXPECT_EQ(g->analog->value->get_LEFT_STICK_Y(), 0);
  g->axis[3] = 0;
  PmVector* v = g->getAnalogAxes(I::RIGHT_ANALOG_STICK);
  EXPECT_EQ(v->x, 0);
  EXPECT_EQ(v->y, 0);
  // The vector comes from a pool, and the caller has to give it back.
  v->put();

  // A trigger axis mirrored by a cell: pressed past the dead zone, kept at it, released below.
  g->deadZoneMode = PmGamepadDeadZoneMode::INDEPENDENT_AXES;
  g->axis = {0, 0, 0.16, 0, 0, 0};
  g->update();
  EXPECT_TRUE(g->checkStatusRaw(XInputMapping::LEFT_TRIGGER_FAKE, 2));
  // The raw cell that stands for the trigger axis translates back to the logical trigger id, so
  // callers need not know that the trigger is an axis.
  EXPECT_EQ(g->firstJustPressedID(), I::LEFT_TRIGGER);
  g->axis[2] = 0.15;
  g->update();
  EXPECT_TRUE(g->checkStatusRaw(XInputMapping::LEFT_TRIGGER_FAKE, 1));
  g->axis[2] = 0.1;
  g->update();
  EXPECT_TRUE(g->checkStatusRaw(XInputMapping::LEFT_TRIGGER_FAKE, -1));
  g->destroy();
}

TEST_F(GamepadTest, StickDigitalDirections) {
  auto g = pm::make<PmGamepad>(0, manager.get());
  PmGamepadAnalogStick* left = g->mapping->leftStick.get();
  struct Case { double from, to; int32_t status; };
  // Direction 1 on the horizontal axis, threshold 0.5: only crossing it changes the cell.
  for (Case c : {Case{0.5, 0.6, 2}, Case{0.6, 0.5, -1}, Case{0.4, 0.5, 0}}) {
    auto fresh = pm::make<PmGamepad>(1, manager.get());
    // Creates the cell beforehand. In the 0.4 to 0.5 case nothing crosses the threshold, so
    // nothing else would create it and the read of buttons below would meet a null entry.
    fresh->getButton(left->rawRight)->reset();
    fresh->handleAxisMoveSub(left, left->x, c.to, c.from, 1);
    int32_t status = fresh->buttons[left->rawRight]->current;
    // This cell was never pressed, so the row marked -1 merely demands that moving back does not
    // press it; the exact released status is left open.
    if (c.status == -1) EXPECT_NE(status, 2) << c.from << "->" << c.to;
    else EXPECT_EQ(status, c.status) << c.from << "->" << c.to;
    fresh->destroy();
  }
  // Arguments are the axis id, the new value and the old one. Negative y means up.
  g->handleAxisMove(1, -0.8, 0);
  EXPECT_TRUE(g->checkStatusRaw(left->rawUp, 2));
  // A swing from -0.8 to 0.8 crosses both thresholds in one call, so down must be pressed and up
  // released together; otherwise up would stay stuck.
  g->handleAxisMove(1, 0.8, -0.8);
  EXPECT_TRUE(g->checkStatusRaw(left->rawDown, 2));
  EXPECT_TRUE(g->checkStatusRaw(left->rawUp, -1));

  // A stick that only reports analog values leaves its direction cells alone.
  auto analogOnly = pm::make<PmGamepadAnalogStick>(0, 1, PmAnalogStickSettings{
      .up = 30, .down = 31, .left = 32, .right = 33, .mode = PmAnalogToDigitalMode::ONLY_ANALOG});
  g->mapping->leftStick = analogOnly;
  g->handleAxisMove(0, 0.9, 0);
  // The size check comes first because cell 33 was probably never asked for and the list may be
  // shorter. A missing entry and a null one both count as untouched.
  EXPECT_EQ(g->buttons.size() > 33 ? g->buttons[33].get() : nullptr, nullptr);
  g->destroy();
}

// Two lists are at work: _gamepads is indexed by device id, _activeGamepads by order of arrival.
// Device 2 arriving alone leaves entries 0 and 1 empty but takes active slot 0.
TEST_F(GamepadTest, ManagerSlotsAndModels) {
  send(joy(JoystickEvent::BUTTON_DOWN, 2, 0));
  EXPECT_EQ(manager->_gamepads.size(), 3u);
  EXPECT_FALSE(manager->_gamepads[0]);
  PmGamepad* g2 = manager->_gamepads[2].get();
  EXPECT_EQ(g2->model, PmGamepadModel::XINPUT);
  EXPECT_EQ(manager->_activeGamepads[0].get(), g2);
  EXPECT_EQ(manager->firstActive.get(), g2);
  EXPECT_EQ(manager->lastActive.get(), g2);
  EXPECT_EQ(manager->get_numActiveGamepads(), 1);
  // getByID looks in the active slots, not by device id: 0 finds device 2, and 2 finds nothing.
  EXPECT_EQ(manager->getByID(0), g2);
  EXPECT_EQ(manager->getByID(2), nullptr);
  // A later device-added event does not change an existing gamepad's model.
  send(joy(JoystickEvent::DEVICE_ADDED, 2, 0, 2));
  EXPECT_EQ(g2->model, PmGamepadModel::XINPUT);

  struct Case { double code; PmGamepadModel model; };
  // Codes are rounded to the nearest whole number with halves going up: 1.5 becomes 2 (PS4), 2.5
  // becomes 3 (OUYA) and -0.4 becomes 0 (XINPUT). Codes without a model, such as 1 and 6, give
  // UNKNOWN.
  for (Case c : {Case{2, PmGamepadModel::PS4}, Case{1, PmGamepadModel::UNKNOWN}, Case{6, PmGamepadModel::UNKNOWN},
                 Case{2.5, PmGamepadModel::OUYA}, Case{1.5, PmGamepadModel::PS4}, Case{-0.4, PmGamepadModel::XINPUT},
                 Case{4, PmGamepadModel::MAYFLASH_WII_REMOTE}, Case{5, PmGamepadModel::WII_REMOTE}})
    EXPECT_EQ(PmGamepadManager::getModelFromJoystick(c.code), c.model) << c.code;

  // Removal empties the entry and the slot; the next new gamepad fills the slot.
  auto fresh = pm::make<PmGamepadManager>();
  fresh->createByID(0);
  fresh->createByID(1);
  // Holding a Ref keeps the object alive past its removal, so that connected can be read
  // afterwards.
  pm::Ref<PmGamepad> g0 = fresh->_gamepads[0];
  fresh->removeByID(0);
  EXPECT_FALSE(g0->connected);
  EXPECT_FALSE(fresh->_gamepads[0]);
  EXPECT_FALSE(fresh->_activeGamepads[0]);
  // firstActive becomes null even though gamepad 1 is still active; it does not move on to the
  // next one.
  EXPECT_FALSE(fresh->firstActive);
  // Removing an id beyond the list or below zero must be harmless.
  fresh->removeByID(7);
  fresh->removeByID(-1);
  // Entry 5 is new, but slot 0 is the first free one, so the gamepad lands there and becomes
  // firstActive again.
  fresh->createByID(5);
  EXPECT_EQ(fresh->_activeGamepads[0].get(), fresh->_gamepads[5].get());
  EXPECT_EQ(fresh->firstActive.get(), fresh->_gamepads[5].get());
  // Events with a negative device id change nothing.
  fresh->handleButtonDown(-3, 0);
  // The two are device 5 in slot 0 and device 1 in slot 1.
  EXPECT_EQ(fresh->get_numActiveGamepads(), 2);
  fresh->destroy();
}

// Hat statuses are checked without any update in between, so each event must change the direction
// cells by itself. On the hat, x -1 is left and y -1 is up.
TEST_F(GamepadTest, HatBallAndAxisEvents) {
  send(joy(JoystickEvent::HAT_MOVE, 0, 0, -1, 0));
  PmGamepad* g = manager->getByID(0);
  EXPECT_TRUE(g->checkStatus(I::DPAD_LEFT, 2));
  // The hat jumps from left to right without passing the centre, so this one event has to release
  // the old direction as well as press the new one.
  send(joy(JoystickEvent::HAT_MOVE, 0, 0, 1, 0));
  EXPECT_TRUE(g->checkStatus(I::DPAD_RIGHT, 2));
  EXPECT_TRUE(g->checkStatus(I::DPAD_LEFT, -1));
  send(joy(JoystickEvent::HAT_MOVE, 0, 0, 0, 0));
  EXPECT_TRUE(g->checkStatus(I::DPAD_RIGHT, -1));
  send(joy(JoystickEvent::HAT_MOVE, 0, 0, 0, -1));
  EXPECT_TRUE(g->checkStatus(I::DPAD_UP, 2));
  send(joy(JoystickEvent::HAT_MOVE, 0, 0, 0, 1));
  EXPECT_TRUE(g->checkStatus(I::DPAD_DOWN, 2));

  // With a dead zone of 0.15, 0.1 is dropped and 0.15 itself is kept. The stick axes differ here:
  // for them 0.15 reads 0.
  send(joy(JoystickEvent::BALL_MOVE, 0, 0, 0.1, 0.15));
  EXPECT_EQ(g->ball->x, 0);
  EXPECT_EQ(g->ball->y, 0.15);
  send(joy(JoystickEvent::BALL_MOVE, 0, 0, -0.2, 0));
  EXPECT_EQ(g->ball->x, -0.2);

  // Axis 2 is the left trigger, whose -1 is stored as 0, while the other five values are taken
  // over unchanged.
  axes(0, {0.2, -0.3, -1, 0.4, 0.5, 1});
  EXPECT_EQ(g->axis, (std::vector<double>{0.2, -0.3, 0, 0.4, 0.5, 1}));
  EXPECT_TRUE(g->axisActive);
  // Just the y axis differs from the event before. Going from -0.3 to -0.8 crosses the 0.5
  // threshold, which presses the stick's up cell.
  axes(0, {0.2, -0.8, -1, 0.4, 0.5, 1});
  EXPECT_TRUE(g->checkStatusRaw(XInputID::LEFT_ANALOG_STICK()->rawUp, 2));

  EXPECT_EQ(manager->getFirstActiveGamepadID(), 0);
  EXPECT_EQ(manager->anyMovedYAxis(XInputID::LEFT_ANALOG_STICK()), -0.8);
  manager->reset();
  EXPECT_FALSE(g->anyInput());
  // These id queries look for gamepads with input, so after the reset they answer -1 and an empty
  // list although the gamepad object still exists.
  EXPECT_EQ(manager->getFirstActiveGamepadID(), -1);
  EXPECT_TRUE(manager->getActiveGamepadIDs().empty());
}

TEST_F(GamepadTest, StateListsFollowTheStickCells) {
  auto g = pm::make<PmGamepad>(0, manager.get());
  // Both right-stick axes leave the dead zone in one step.
  g->axis = {0, 0, 0, 0.5, 0.5, 0};
  g->update();
  EXPECT_TRUE(g->analog->justMoved->get_RIGHT_STICK());
  EXPECT_TRUE(g->justPressed->get_ANY());
  g->update();
  // The left stick's x leaves while its y is held outside: x counts, the whole stick does not.
  g->axis = {0, 0.9, 0, 0.5, 0.5, 0};
  g->update();
  // The second update lets y settle from just moved to moved, so that x alone is new in the next
  // step.
  g->update();
  g->axis[0] = 0.9;
  g->update();
  EXPECT_TRUE(g->analog->justMoved->get_LEFT_STICK_X());
  EXPECT_FALSE(g->analog->justMoved->get_LEFT_STICK());
  // x comes back while y rests: released as a whole.
  g->axis[1] = 0;
  g->update();
  // Again two updates: the first marks y as just released, the second brings it to rest before x
  // follows.
  g->update();
  g->axis[0] = 0;
  g->update();
  EXPECT_TRUE(g->analog->justReleased->get_LEFT_STICK());
  // checkRaw takes the wanted status as an argument, so the justMoved list can also answer for -1,
  // just released, on raw axis 0.
  EXPECT_TRUE(g->analog->justMoved->checkRaw(0, -1));
  // Without pointer or motion support, those lists read 0.
  EXPECT_FALSE(g->pointer->get_isSupported());
  // The two 0.9 values lie far beyond the six XInput axes. They would show up if the lists read
  // raw axes that the model does not have.
  g->axis = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0.9, 0.9};
  EXPECT_EQ(g->pointer->get_X(), 0);
  EXPECT_EQ(g->motion->get_TILT_PITCH(), 0);
  // A fake trigger property follows a logical id the model does not translate: always false.
  EXPECT_FALSE(g->justPressed->get_LEFT_TRIGGER());
  g->destroy();
}
