// Scripted joysticks: the `joy` commands of input files and the stage events they become.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "TestDirs.h"
#include "core/Error.h"
#include "platform/app/InputScript.h"
#include "platform/app/Lib.h"
#include "platform/display/Stage.h"
#include "platform/events/Event.h"

using namespace platform;

TEST(JoystickScript, ParsesJoystickCommands) {
  // Commands keep the order of the text, so an index below is the script's line counted from 0.
  InputScript s = InputScript::parse(
      "1 joy add 0 ps4\n1 joy add 1\n2 joy down 0 3\n2 joy up 0 3\n3 joy axis 1 4 -0.25\n4 joy hat 0 -1 1\n"
      "5 joy ball 0 3 -2\n6 joy remove 1\n7 joy add 2 5\n",
      "t");
  const auto& c = s.commands();
  ASSERT_EQ(c.size(), 9u);
  for (const auto& cmd : c) EXPECT_EQ(cmd.kind, InputCommand::Kind::Joystick);
  // For an add, id carries the kind of pad: the name ps4 gives 2, no name gives 0, and a bare
  // number such as 5 is kept.
  EXPECT_EQ(c[0].joy, InputCommand::Joy::Add);
  EXPECT_EQ(c[0].id, 2);
  EXPECT_EQ(c[1].id, 0);
  EXPECT_EQ(c[2].joy, InputCommand::Joy::Down);
  EXPECT_EQ(c[2].id, 3);
  // An axis command puts the joystick in device, the axis number in id and the position in x.
  EXPECT_EQ(c[4].device, 1);
  EXPECT_EQ(c[4].id, 4);
  EXPECT_EQ(c[4].x, -0.25);
  EXPECT_EQ(c[5].x, -1);
  EXPECT_EQ(c[5].y, 1);
  EXPECT_EQ(c[6].x, 3);
  EXPECT_EQ(c[7].joy, InputCommand::Joy::Remove);
  EXPECT_EQ(c[8].id, 5);
  // The lines fail for missing arguments, joystick number 64 or -1, an unknown pad name or verb,
  // button 256, an axis value that is above 1, not a number or NaN, a hat value of 2, or one
  // argument too many.
  const char* bad[] = {"1 joy",           "1 joy add",          "1 joy add 64",        "1 joy add 0 gamecube",
                       "1 joy down 0",    "1 joy down 0 256",   "1 joy axis 0 1",      "1 joy axis 0 1 1.5",
                       "1 joy axis 0 1 x", "1 joy hat 0 2 0",   "1 joy spin 0",        "1 joy axis 0 1 nan",
                       "1 joy remove -1", "1 joy ball 0 1 2 3"};
  for (const char* line : bad) EXPECT_THROW(InputScript::parse(line, "t"), pm::Error) << line;
}

TEST(JoystickScript, CommandsReachTheStageAsJoystickEvents) {
  std::string input = std::string(GLURB_BINARY_DIR) + "/lib_joystick_input.txt";
  {
    std::ofstream f(input);
    f << "1 joy add 3 ps4\n2 joy axis 3 1 0.5\n2 joy down 5 7\n3 joy hat 3 1 -1\n3 joy remove 5\n";
  }
  RunOptions o;
  o.headless = true;
  // The script's last commands fall on frame 3, so a smaller limit would end the run before they
  // are delivered.
  o.frames = 3;
  o.inputFile = input;
  Lib::reset();
  Lib::configure(o);
  std::vector<std::string> log;
  Lib::create(
      [&] {
        for (const char* type : {JoystickEvent::DEVICE_ADDED, JoystickEvent::DEVICE_REMOVED, JoystickEvent::AXIS_MOVE,
                                 JoystickEvent::BUTTON_DOWN, JoystickEvent::HAT_MOVE}) {
          Lib::stage()->addEventListener(type, [&log](Event& e) {
            auto& j = static_cast<JoystickEvent&>(e);
            std::string axes;
            // to_string writes six decimals; the first four characters turn 0.500000 into 0.50.
            for (double v : j.axis) axes += " " + std::to_string(v).substr(0, 4);
            log.push_back(e.type + " " + std::to_string(j.device) + " " + std::to_string(j.id) + " " +
                          std::to_string(int(j.x)) + "," + std::to_string(int(j.y)) + axes);
          });
        }
      },
      320, 180, 60, 0xFFFFFF, Lib::HARDWARE, "GlurbGame");
  Lib::reset();
  std::remove(input.c_str());
  // Events come frame by frame and, within a frame, in script order. An added pad reports its kind
  // in x, 2 for ps4, and an axis move carries six axis values, with the moved one at index 1.
  std::vector<std::string> want = {
      "deviceAdded 3 0 2,0",
      "axisMove 3 0 0,0 0.00 0.50 0.00 0.00 0.00 0.00",
      "deviceAdded 5 0 0,0",  // a joystick used before it was added comes as the common pad
      "buttonDown 5 7 0,0",
      "hatMove 3 0 1,-1",
      "deviceRemoved 5 0 0,0",
  };
  EXPECT_EQ(log, want);
}
