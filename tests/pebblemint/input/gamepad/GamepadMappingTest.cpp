// Every model mapping's translation tables, checked exhaustively in both directions over a range
// wider than any raw or logical id, plus the axis rules of each model.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "pebblemint/input/gamepad/PmGamepadInputID.h"
#include "pebblemint/input/gamepad/id/PSVitaID.h"
#include "pebblemint/input/gamepad/id/WiiRemoteID.h"
#include "pebblemint/input/gamepad/id/MayflashWiiRemoteID.h"
#include "pebblemint/input/gamepad/mappings/LogitechMapping.h"
#include "pebblemint/input/gamepad/mappings/MFiMapping.h"
#include "pebblemint/input/gamepad/mappings/MayflashWiiRemoteMapping.h"
#include "pebblemint/input/gamepad/mappings/OUYAMapping.h"
#include "pebblemint/input/gamepad/mappings/PS4Mapping.h"
#include "pebblemint/input/gamepad/mappings/PSVitaMapping.h"
#include "pebblemint/input/gamepad/mappings/WiiRemoteMapping.h"
#include "pebblemint/input/gamepad/mappings/XInputMapping.h"

using I = PmGamepadInputID;
using Att = PmGamepadAttachment;
using Map = std::map<int32_t, int32_t>;

namespace {

// Every key from -10 to 50 translates as `expected` says, and to -1 when it is not listed.
template <class F>
void expectTable(const char* what, F translate, const Map& expected) {
  // The negative part of the range matters: one model has a button at raw id -5. Ids absent from
  // the table are checked too, so a stray extra translation fails just as a missing one does.
  for (int32_t k = -10; k <= 50; ++k) {
    auto it = expected.find(k);
    int32_t want = it == expected.end() ? -1 : it->second;
    EXPECT_EQ(translate(k), want) << what << " of " << k;
  }
}

// The stick digital ids of a model whose left stick directions are l (up, down, left, right) and
// right stick directions r, raw → logical.
Map stickIDs(int32_t lu, int32_t ld, int32_t ll, int32_t lr, int32_t ru, int32_t rd, int32_t rl, int32_t rr) {
  // The eight raw ids must differ, because a std::map built from a list keeps one entry per key
  // and would silently drop a direction.
  return {{lu, I::LEFT_STICK_DIGITAL_UP},     {ld, I::LEFT_STICK_DIGITAL_DOWN},  {ll, I::LEFT_STICK_DIGITAL_LEFT},
          {lr, I::LEFT_STICK_DIGITAL_RIGHT},  {ru, I::RIGHT_STICK_DIGITAL_UP},   {rd, I::RIGHT_STICK_DIGITAL_DOWN},
          {rl, I::RIGHT_STICK_DIGITAL_LEFT},  {rr, I::RIGHT_STICK_DIGITAL_RIGHT}};
}
Map inverse(const Map& m) {
  Map out;
  // Works for one-to-one tables. If two raw ids shared a logical id, the higher raw id would
  // overwrite the lower, so one-way translations are merged in separately.
  for (auto [k, v] : m) out[v] = k;
  return out;
}
Map merge(Map a, const Map& b) {
  // insert() keeps the entry already in a when both maps hold a key, so b can add translations but
  // not replace them. a is taken by value, leaving the caller's table unchanged.
  a.insert(b.begin(), b.end());
  return a;
}

}  // namespace

// The base class fixes the defaults a model falls back on: -1 for an id without translation, no
// sticks and no special axes.
TEST(GamepadMappingTest, BaseTranslatesNothing) {
  auto m = pm::make<PmGamepadMapping>();
  EXPECT_EQ(m->attachment, Att::NONE);
  EXPECT_FALSE(m->supportsMotion);
  EXPECT_FALSE(m->supportsPointer);
  EXPECT_FALSE(m->leftStick);
  EXPECT_FALSE(m->rightStick);
  EXPECT_FALSE(m->manufacturer);
  EXPECT_EQ(m->getID(0), -1);
  EXPECT_EQ(m->getRawID(0), -1);
  EXPECT_EQ(m->axisIndexToRawID(0), -1);
  EXPECT_EQ(m->checkForFakeAxis(17), -1);
  for (int i = -2; i < 10; ++i) EXPECT_FALSE(m->isAxisFlipped(i) || m->isAxisForMotion(i));
  // The attachment can also be given at construction.
  EXPECT_EQ(pm::make<PmGamepadMapping>(Att::WII_NUNCHUCK)->attachment, Att::WII_NUNCHUCK);
  auto x = pm::make<XInputMapping>();
  // A stick is found by the raw id of one of its axes. For this model 19 and 20 select the sticks,
  // while 21 is a digital direction of the left stick and finds none.
  EXPECT_EQ(x->getAnalogStick(19), x->leftStick.get());
  EXPECT_EQ(x->getAnalogStick(20), x->rightStick.get());
  EXPECT_EQ(x->getAnalogStick(21), nullptr);
}

TEST(GamepadMappingTest, XInput) {
  auto m = pm::make<XInputMapping>();
  Map buttons = {{0, I::A}, {1, I::B}, {2, I::X}, {3, I::Y}, {4, I::LEFT_SHOULDER}, {5, I::RIGHT_SHOULDER},
                 {6, I::BACK}, {7, I::START}, {8, I::GUIDE}, {9, I::LEFT_STICK_CLICK}, {10, I::RIGHT_STICK_CLICK},
                 {11, I::DPAD_UP}, {12, I::DPAD_DOWN}, {13, I::DPAD_LEFT}, {14, I::DPAD_RIGHT}};
  Map sticks = stickIDs(21, 22, 23, 24, 25, 26, 27, 28);
  // Raw 19 and 20 come from axes 2 and 5 through axisIndexToRawID, checked below, and so name the
  // triggers.
  expectTable("getID", [&](int32_t r) { return m->getID(r); },
              merge(merge(buttons, sticks), {{19, I::LEFT_TRIGGER}, {20, I::RIGHT_TRIGGER}}));
  // Not a plain inverse of getID: the triggers go back to their axis indexes 2 and 5, while 19 and
  // 20 are returned for the analog sticks.
  expectTable("getRawID", [&](int32_t i) { return m->getRawID(i); },
              merge(merge(inverse(buttons), inverse(sticks)),
                    {{I::LEFT_TRIGGER, 2}, {I::RIGHT_TRIGGER, 5}, {I::LEFT_ANALOG_STICK, 19},
                     {I::RIGHT_ANALOG_STICK, 20}}));
  // Axis indexes are moved past the button ids so the two cannot collide: axis 0 would otherwise
  // read as button A. The lambda answers -1 itself for negative indexes, so the mapping is not
  // asked about them.
  expectTable("axisIndexToRawID", [&](int32_t a) { return a < 0 ? -1 : m->axisIndexToRawID(a); },
              merge({{0, 15}, {1, 16}, {3, 17}, {4, 18}, {2, 19}, {5, 20}}, [] {
                Map same;
                // From 6 upward an index comes back unchanged.
                for (int a = 6; a <= 50; ++a) same[a] = a;
                return same;
              }()));
  EXPECT_FALSE(m->isAxisFlipped(1) || m->isAxisFlipped(4));
}

TEST(GamepadMappingTest, PS4) {
  auto m = pm::make<PS4Mapping>();
  // Raw 6, 7, 13 and 14 are left out, so expectTable requires -1 for them.
  Map buttons = {{0, I::X}, {1, I::A}, {2, I::B}, {3, I::Y}, {4, I::LEFT_SHOULDER}, {5, I::RIGHT_SHOULDER},
                 {8, I::BACK}, {9, I::START}, {10, I::LEFT_STICK_CLICK}, {11, I::RIGHT_STICK_CLICK}, {12, I::GUIDE},
                 {15, I::DPAD_LEFT}, {16, I::DPAD_RIGHT}, {17, I::DPAD_DOWN}, {18, I::DPAD_UP}};
  Map sticks = stickIDs(27, 28, 29, 30, 31, 32, 33, 34);
  expectTable("getID", [&](int32_t r) { return m->getID(r); }, merge(buttons, sticks));
  // The four extra entries work in this direction alone. getID gives -1 for 25 and 26, and also
  // for 3's and 4's trigger meaning, since as buttons those two are Y and the left shoulder.
  expectTable("getRawID", [&](int32_t i) { return m->getRawID(i); },
              merge(merge(inverse(buttons), inverse(sticks)),
                    {{I::LEFT_TRIGGER, 3}, {I::RIGHT_TRIGGER, 4}, {I::RIGHT_STICK_FAKE, 25}, {I::TILT_PITCH, 26}}));
  EXPECT_EQ(m->axisIndexToRawID(0), 21);
  EXPECT_EQ(m->axisIndexToRawID(1), 22);
  EXPECT_EQ(m->axisIndexToRawID(2), 23);
  EXPECT_EQ(m->axisIndexToRawID(5), 24);
  // Axes 3 and 4 land on 25 and 26, the same raw ids getRawID returns for RIGHT_STICK_FAKE and
  // TILT_PITCH.
  EXPECT_EQ(m->axisIndexToRawID(3), 25);
  EXPECT_EQ(m->axisIndexToRawID(4), 26);
  // An index without a raw id of its own passes through.
  EXPECT_EQ(m->axisIndexToRawID(6), 6);
}

TEST(GamepadMappingTest, PSVitaRightStickHasDirectionsOfItsOwn) {
  auto m = pm::make<PSVitaMapping>();
  Map buttons = {{6, I::A}, {7, I::B}, {8, I::X}, {9, I::Y}, {10, I::BACK}, {12, I::START},
                 {15, I::LEFT_SHOULDER}, {16, I::RIGHT_SHOULDER}, {17, I::DPAD_UP}, {18, I::DPAD_DOWN},
                 {19, I::DPAD_LEFT}, {20, I::DPAD_RIGHT}};
  Map sticks = stickIDs(21, 22, 23, 24, 25, 26, 27, 28);
  expectTable("getID", [&](int32_t r) { return m->getID(r); }, merge(buttons, sticks));
  expectTable("getRawID", [&](int32_t i) { return m->getRawID(i); }, merge(inverse(buttons), inverse(sticks)));
  // This model moves no axis, and unlike the others here it answers -1 rather than returning the
  // index.
  for (int a = -2; a < 10; ++a) EXPECT_EQ(m->axisIndexToRawID(a), -1);
  // Axes 1 and 3 are reported as flipped, 0 and 2 are not.
  EXPECT_TRUE(m->isAxisFlipped(1));
  EXPECT_TRUE(m->isAxisFlipped(3));
  EXPECT_FALSE(m->isAxisFlipped(0) || m->isAxisFlipped(2));
  // If both sticks shared one set of direction ids, a push on the right stick would be
  // indistinguishable from the left. Up is 25 on the right and 21 on the left.
  EXPECT_NE(PSVitaID::RIGHT_ANALOG_STICK()->rawUp, PSVitaID::LEFT_ANALOG_STICK()->rawUp);
}

TEST(GamepadMappingTest, OUYA) {
  auto m = pm::make<OUYAMapping>();
  // The triggers are listed among the buttons, 8 and 9, so they translate both ways with no extra
  // entries and need no fake axis.
  Map buttons = {{0, I::A}, {1, I::B}, {2, I::GUIDE}, {3, I::X}, {4, I::Y}, {6, I::LEFT_SHOULDER},
                 {7, I::RIGHT_SHOULDER}, {8, I::LEFT_TRIGGER}, {9, I::RIGHT_TRIGGER}, {10, I::LEFT_STICK_CLICK},
                 {11, I::RIGHT_STICK_CLICK}, {13, I::DPAD_LEFT}, {14, I::DPAD_RIGHT}, {15, I::DPAD_DOWN},
                 {16, I::DPAD_UP}};
  Map sticks = stickIDs(23, 24, 25, 26, 27, 28, 29, 30);
  expectTable("getID", [&](int32_t r) { return m->getID(r); }, merge(buttons, sticks));
  expectTable("getRawID", [&](int32_t i) { return m->getRawID(i); }, merge(inverse(buttons), inverse(sticks)));
  // Two axes are moved, 11 to 21 and 14 to 22; the neighbours tested below keep their index.
  EXPECT_EQ(m->axisIndexToRawID(11), 21);
  EXPECT_EQ(m->axisIndexToRawID(14), 22);
  EXPECT_EQ(m->axisIndexToRawID(12), 12);
  EXPECT_EQ(m->axisIndexToRawID(17), 17);
  EXPECT_EQ(m->checkForFakeAxis(I::LEFT_TRIGGER), -1);
}

TEST(GamepadMappingTest, Logitech) {
  auto m = pm::make<LogitechMapping>();
  // GUIDE sits at raw -5, which is why the checked range has to begin below zero.
  Map buttons = {{0, I::X}, {1, I::A}, {2, I::B}, {3, I::Y}, {4, I::LEFT_SHOULDER}, {5, I::RIGHT_SHOULDER},
                 {8, I::BACK}, {9, I::START}, {10, I::LEFT_STICK_CLICK}, {11, I::RIGHT_STICK_CLICK}, {-5, I::GUIDE},
                 {16, I::DPAD_UP}, {17, I::DPAD_DOWN}, {18, I::DPAD_LEFT}, {19, I::DPAD_RIGHT},
                 {6, I::LEFT_TRIGGER}, {7, I::RIGHT_TRIGGER}};
  Map sticks = stickIDs(24, 25, 26, 27, 28, 29, 30, 31);
  expectTable("getID", [&](int32_t r) { return m->getID(r); }, merge(buttons, sticks));
  // Two logical ids lead to each trigger button: LEFT_TRIGGER and LEFT_TRIGGER_FAKE both give 6.
  // getID can name just one of them and answers with LEFT_TRIGGER, so the fake ids are merged in
  // after inverting.
  expectTable("getRawID", [&](int32_t i) { return m->getRawID(i); },
              merge(merge(inverse(buttons), inverse(sticks)), {{I::LEFT_TRIGGER_FAKE, 6}, {I::RIGHT_TRIGGER_FAKE, 7}}));
  // Axes 2 and 3 move to 22 and 23, clear of the buttons with the same numbers; 4 passes through.
  EXPECT_EQ(m->axisIndexToRawID(2), 22);
  EXPECT_EQ(m->axisIndexToRawID(3), 23);
  EXPECT_EQ(m->axisIndexToRawID(4), 4);
}

TEST(GamepadMappingTest, MFi) {
  auto m = pm::make<MFiMapping>();
  Map buttons = {{6, I::A}, {7, I::B}, {8, I::X}, {9, I::Y}, {10, I::BACK}, {11, I::GUIDE}, {12, I::START},
                 {13, I::LEFT_STICK_CLICK}, {14, I::RIGHT_STICK_CLICK}, {15, I::LEFT_SHOULDER},
                 {16, I::RIGHT_SHOULDER}, {17, I::DPAD_UP}, {18, I::DPAD_DOWN}, {19, I::DPAD_LEFT},
                 {20, I::DPAD_RIGHT}};
  Map sticks = stickIDs(21, 22, 23, 24, 25, 26, 27, 28);
  expectTable("getID", [&](int32_t r) { return m->getID(r); }, merge(buttons, sticks));
  // Both the real and the fake trigger ids return 4 and 5, but getID translates neither number, so
  // the triggers cannot be found from a raw id.
  expectTable("getRawID", [&](int32_t i) { return m->getRawID(i); },
              merge(merge(inverse(buttons), inverse(sticks)),
                    {{I::LEFT_TRIGGER, 4}, {I::RIGHT_TRIGGER, 5}, {I::LEFT_TRIGGER_FAKE, 4}, {I::RIGHT_TRIGGER_FAKE, 5}}));
  // Axis indexes are used as raw ids without change.
  for (int a = 0; a < 10; ++a) EXPECT_EQ(m->axisIndexToRawID(a), a);
}

TEST(GamepadMappingTest, WiiRemoteByAttachment) {
  auto m = pm::make<WiiRemoteMapping>();
  // A new mapping already reports NONE but has no sticks and no moved axes. Those appear once
  // set_attachment has been called, even with the same value, so axis 0 gives 0 here and 18
  // afterwards.
  EXPECT_EQ(m->attachment, Att::NONE);
  EXPECT_TRUE(m->supportsMotion);
  EXPECT_FALSE(m->supportsPointer);
  EXPECT_FALSE(m->leftStick);
  EXPECT_FALSE(m->rightStick);
  EXPECT_EQ(m->axisIndexToRawID(0), 0);
  EXPECT_EQ(m->axisIndexToRawID(4), -1);

  m->set_attachment(Att::NONE);
  // Without an extension, the remote's D-pad serves as the left stick.
  EXPECT_EQ(m->leftStick.get(), WiiRemoteID::REMOTE_DPAD());
  Map remote = {{0, I::X}, {1, I::Y}, {2, I::A}, {3, I::B}, {4, I::START}, {5, I::BACK}, {6, I::GUIDE},
                {14, I::DPAD_UP}, {15, I::DPAD_DOWN}, {16, I::DPAD_LEFT}, {17, I::DPAD_RIGHT}};
  expectTable("remote getID", [&](int32_t r) { return m->getID(r); }, remote);
  // The tilt ids return axis numbers 2 and 3. As button ids the same numbers mean A and B, so the
  // tilt entries cannot appear in the getID table.
  expectTable("remote getRawID", [&](int32_t i) { return m->getRawID(i); },
              merge(inverse(remote), {{I::TILT_PITCH, 2}, {I::TILT_ROLL, 3}}));
  EXPECT_TRUE(m->isAxisForMotion(2));
  EXPECT_FALSE(m->isAxisForMotion(0));
  EXPECT_EQ(m->axisIndexToRawID(0), 18);
  EXPECT_EQ(m->axisIndexToRawID(1), 19);
  // Axes 0 and 1 are moved to the D-pad's raw ids; the motion axis keeps its index.
  EXPECT_EQ(m->axisIndexToRawID(2), 2);

  m->set_attachment(Att::WII_NUNCHUCK);
  Map nunchuk = {{0, I::A}, {1, I::B}, {2, I::LEFT_SHOULDER}, {3, I::LEFT_TRIGGER}, {4, I::X}, {5, I::Y},
                 {6, I::START}, {7, I::BACK}, {8, I::GUIDE}, {28, I::DPAD_DOWN}, {29, I::DPAD_UP},
                 {30, I::DPAD_LEFT}, {31, I::DPAD_RIGHT}};
  expectTable("nunchuk getID", [&](int32_t r) { return m->getID(r); }, nunchuk);
  // The stick directions 32 to 35 translate from logical to raw, while getID gives -1 for them.
  // The tilt axes are swapped against the bare remote: pitch is 3 and roll is 2.
  expectTable("nunchuk getRawID", [&](int32_t i) { return m->getRawID(i); },
              merge(inverse(nunchuk),
                    {{I::TILT_PITCH, 3}, {I::TILT_ROLL, 2}, {I::LEFT_STICK_DIGITAL_UP, 32},
                     {I::LEFT_STICK_DIGITAL_RIGHT, 35}, {I::LEFT_STICK_DIGITAL_DOWN, 33},
                     {I::LEFT_STICK_DIGITAL_LEFT, 34}}));
  // The left trigger is a digital button here, so its raw id 3 is returned to be read as an axis.
  // There is no right trigger, hence -1.
  EXPECT_EQ(m->checkForFakeAxis(I::LEFT_TRIGGER), 3);
  EXPECT_EQ(m->checkForFakeAxis(I::RIGHT_TRIGGER), -1);
  EXPECT_EQ(m->axisIndexToRawID(0), 20);
  EXPECT_EQ(m->axisIndexToRawID(4), -1);
  EXPECT_TRUE(m->isAxisForMotion(3) && m->isAxisForMotion(2));

  m->set_attachment(Att::WII_CLASSIC_CONTROLLER);
  Map classic = {{0, I::B}, {1, I::A}, {2, I::X}, {3, I::Y}, {4, I::LEFT_TRIGGER}, {5, I::RIGHT_TRIGGER},
                 {6, I::LEFT_SHOULDER}, {7, I::RIGHT_SHOULDER}, {8, I::START}, {9, I::BACK}, {10, I::GUIDE},
                 {11, I::EXTRA_0}, {12, I::EXTRA_1}, {24, I::DPAD_DOWN}, {25, I::DPAD_UP}, {26, I::DPAD_LEFT},
                 {27, I::DPAD_RIGHT}};
  // With two sticks attached, the direction ids translate both ways, unlike those of the nunchuk.
  Map sticks = stickIDs(32, 33, 34, 35, 36, 37, 38, 39);
  expectTable("classic getID", [&](int32_t r) { return m->getID(r); }, merge(classic, sticks));
  expectTable("classic getRawID", [&](int32_t i) { return m->getRawID(i); }, merge(inverse(classic), inverse(sticks)));
  EXPECT_EQ(m->checkForFakeAxis(I::LEFT_TRIGGER), -1);
  // Axis 2 belongs to a stick now, so it must not count as motion as it did for the other two
  // attachments.
  EXPECT_FALSE(m->isAxisForMotion(2));
  EXPECT_EQ(m->axisIndexToRawID(3), 23);
  // Index 4 passes through for this attachment, where the nunchuk gave -1.
  EXPECT_EQ(m->axisIndexToRawID(4), 4);
  for (Att a : {Att::NONE, Att::WII_NUNCHUCK, Att::WII_CLASSIC_CONTROLLER}) {
    m->set_attachment(a);
    // The flip of axis 4 does not depend on the attachment, so it is checked after each switch.
    EXPECT_TRUE(m->isAxisFlipped(4));
    EXPECT_FALSE(m->isAxisFlipped(1));
  }
  // Going from two sticks back to none has to clear the right stick and restore the D-pad as the
  // left one; otherwise the previous attachment's stick would remain in use.
  m->set_attachment(Att::WII_CLASSIC_CONTROLLER);
  m->set_attachment(Att::NONE);
  EXPECT_FALSE(m->rightStick);
  EXPECT_EQ(m->leftStick.get(), WiiRemoteID::REMOTE_DPAD());
  EXPECT_EQ(WiiRemoteID::REMOTE_DPAD()->mode, PmAnalogToDigitalMode::ONLY_DIGITAL);
}

TEST(GamepadMappingTest, MayflashWiiRemoteByAttachment) {
  auto m = pm::make<MayflashWiiRemoteMapping>();
  // The capabilities are the reverse of WiiRemoteMapping's: pointer support and no motion.
  EXPECT_TRUE(m->supportsPointer);
  EXPECT_FALSE(m->supportsMotion);
  EXPECT_FALSE(m->leftStick);
  // As with the other remote mapping, axes are not moved until set_attachment has run; axis 0
  // becomes 16 below.
  EXPECT_EQ(m->axisIndexToRawID(0), 0);

  m->set_attachment(Att::NONE);
  Map remote = {{0, I::X}, {1, I::Y}, {2, I::A}, {3, I::B}, {4, I::BACK}, {5, I::START}, {11, I::GUIDE},
                {22, I::DPAD_UP}, {23, I::DPAD_DOWN}, {24, I::DPAD_LEFT}, {25, I::DPAD_RIGHT}};
  expectTable("remote getID", [&](int32_t r) { return m->getID(r); }, remote);
  // An exact inverse: with nothing attached there are no tilt, pointer or stick ids that translate
  // one way.
  expectTable("remote getRawID", [&](int32_t i) { return m->getRawID(i); }, inverse(remote));
  EXPECT_EQ(m->axisIndexToRawID(0), 16);
  EXPECT_EQ(m->axisIndexToRawID(1), 17);
  EXPECT_EQ(m->axisIndexToRawID(2), 2);
  EXPECT_EQ(m->checkForFakeAxis(I::LEFT_TRIGGER), -1);

  m->set_attachment(Att::WII_NUNCHUCK);
  Map nunchuk = {{0, I::X}, {1, I::Y}, {2, I::A}, {3, I::B}, {4, I::BACK}, {5, I::START}, {6, I::LEFT_TRIGGER},
                 {7, I::LEFT_SHOULDER}, {11, I::GUIDE}, {12, I::DPAD_DOWN}, {13, I::DPAD_UP}, {14, I::DPAD_LEFT},
                 {15, I::DPAD_RIGHT}};
  expectTable("nunchuk getID", [&](int32_t r) { return m->getID(r); }, nunchuk);
  // The pointer ids return axis numbers 2 and 3, which getID reads as the A and B buttons, so they
  // are added to the reverse table alone. The stick directions 26 to 29 are also one-way.
  expectTable("nunchuk getRawID", [&](int32_t i) { return m->getRawID(i); },
              merge(inverse(nunchuk), {{I::POINTER_X, 2}, {I::POINTER_Y, 3}, {I::LEFT_STICK_DIGITAL_UP, 26},
                                       {I::LEFT_STICK_DIGITAL_RIGHT, 29}, {I::LEFT_STICK_DIGITAL_DOWN, 27},
                                       {I::LEFT_STICK_DIGITAL_LEFT, 28}}));
  // Button 6 stands in for the left trigger's axis; the right trigger has no button and gives -1.
  EXPECT_EQ(m->checkForFakeAxis(I::LEFT_TRIGGER), 6);
  EXPECT_EQ(m->checkForFakeAxis(I::RIGHT_TRIGGER), -1);
  // The stick's axis 1 moves to 19, while pointer axis 3 keeps its index.
  EXPECT_EQ(m->axisIndexToRawID(1), 19);
  EXPECT_EQ(m->axisIndexToRawID(3), 3);

  m->set_attachment(Att::WII_CLASSIC_CONTROLLER);
  Map classic = {{0, I::X}, {1, I::Y}, {2, I::A}, {3, I::B}, {4, I::LEFT_TRIGGER}, {5, I::RIGHT_TRIGGER},
                 {6, I::LEFT_SHOULDER}, {7, I::RIGHT_SHOULDER}, {8, I::BACK}, {9, I::START}, {11, I::GUIDE},
                 {12, I::DPAD_DOWN}, {13, I::DPAD_UP}, {14, I::DPAD_LEFT}, {15, I::DPAD_RIGHT}};
  // Raw 26 to 29 are the left stick's directions as with the nunchuk, but getID now knows them
  // too.
  Map sticks = stickIDs(26, 27, 28, 29, 30, 31, 32, 33);
  expectTable("classic getID", [&](int32_t r) { return m->getID(r); }, merge(classic, sticks));
  expectTable("classic getRawID", [&](int32_t i) { return m->getRawID(i); }, merge(inverse(classic), inverse(sticks)));
  // The classic controller's triggers are read from its L and R buttons.
  EXPECT_EQ(m->checkForFakeAxis(I::LEFT_TRIGGER), MayflashWiiRemoteID::CLASSIC_L);
  // WiiRemoteMapping gives -1 for the left trigger under the same attachment, so the two models
  // cannot share this rule.
  EXPECT_EQ(m->checkForFakeAxis(I::RIGHT_TRIGGER), MayflashWiiRemoteID::CLASSIC_R);
  EXPECT_EQ(m->axisIndexToRawID(0), 18);
  // Axis 3 passes through, where WiiRemoteMapping moves it to 23.
  EXPECT_EQ(m->axisIndexToRawID(3), 3);
  for (int a = 0; a < 6; ++a) EXPECT_FALSE(m->isAxisFlipped(a) || m->isAxisForMotion(a));
  // The right stick has to disappear when the attachment changes from two sticks to one, while the
  // left stick stays set.
  m->set_attachment(Att::WII_NUNCHUCK);
  EXPECT_FALSE(m->rightStick);
  EXPECT_EQ(m->leftStick.get(), MayflashWiiRemoteID::LEFT_ANALOG_STICK());
}
