#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "TestDirs.h"
#include "core/Error.h"
#include "core/Trace.h"
#include "platform/app/InputScript.h"
#include "platform/app/Lib.h"
#include "platform/sound/Sound.h"
#include "platform/sound/SoundChannel.h"
#include "platform/sound/SoundMixer.h"
#include "platform/app/RunOptions.h"
#include "platform/display/BitmapData.h"

using namespace platform;

TEST(RunOptions, ParsesTheFlags) {
  bool help = false;
  RunOptions o = RunOptions::parse({"--headless", "--frames", "120", "--input", "in.txt", "--screenshot",
                                    "5:a.png", "--screenshot", "60:dir/b c.png"},
                                   help);
  EXPECT_FALSE(help);
  EXPECT_TRUE(o.headless);
  EXPECT_EQ(o.frames, 120);
  EXPECT_EQ(o.inputFile, "in.txt");
  ASSERT_EQ(o.screenshots.size(), 2u);
  EXPECT_EQ(o.screenshots[1].frame, 60);
  EXPECT_EQ(o.screenshots[1].path, "dir/b c.png");
  EXPECT_FALSE(o.seed);
  EXPECT_EQ(RunOptions::parse({"--seed", "0"}, help).seed, 0);
  EXPECT_EQ(RunOptions::parse({"--seed", "4711"}, help).seed, 4711);
  EXPECT_EQ(o.draw, DrawMode::AUTO);
  EXPECT_EQ(RunOptions::parse({"--draw", "gl"}, help).draw, DrawMode::GL);
  EXPECT_EQ(RunOptions::parse({"--draw", "software"}, help).draw, DrawMode::SOFTWARE);
  RunOptions steps = RunOptions::parse({"--headless", "--lockstep", "/tmp/a b/host,/tmp/client"}, help);
  EXPECT_EQ(steps.lockstepMine, "/tmp/a b/host");
  EXPECT_EQ(steps.lockstepTheirs, std::vector<std::string>{"/tmp/client"});
  // In step with two others (three machines).
  RunOptions trio = RunOptions::parse({"--headless", "--lockstep", "/tmp/host,/tmp/c1,/tmp/c2"}, help);
  EXPECT_EQ(trio.lockstepMine, "/tmp/host");
  EXPECT_EQ(trio.lockstepTheirs, (std::vector<std::string>{"/tmp/c1", "/tmp/c2"}));
  EXPECT_EQ(o.lockstepMine, "");
  RunOptions::parse({"--help"}, help);
  EXPECT_TRUE(help);
  const std::vector<std::vector<std::string>> bad = {
      {"--frames"}, {"--frames", "0"}, {"--frames", "ten"}, {"--frames", "5x"}, {"--screenshot", "5"},
      {"--screenshot", "x:a.png"}, {"--screenshot", "0:a.png"}, {"--screenshot", "3:"}, {"--fullscreen"},
      {"--seed"}, {"--seed", "-1"}, {"--seed", "x"}, {"--draw"}, {"--draw", "GL"}, {"--draw", "vulkan"},
      {"--headless", "--lockstep"}, {"--headless", "--lockstep", "mine"}, {"--headless", "--lockstep", ",theirs"},
      {"--headless", "--lockstep", "mine,"}, {"--headless", "--lockstep", "a,b,"}, {"--headless", "--lockstep", "a,,c"},
      {"--headless", "--lockstep", "a,b,c,"}, {"--lockstep", "mine,theirs"}};
  for (const auto& args : bad) EXPECT_THROW(RunOptions::parse(args, help), pm::Error) << args[0];
}

TEST(InputScript, ParsesCommandsAndRejectsBadLines) {
  InputScript s = InputScript::parse("# c\n\n3 down LEFT\n1 down space\n3 up left\n  7 quit  \n", "t");
  ASSERT_EQ(s.commands().size(), 4u);
  EXPECT_EQ(s.commands()[0].frame, 1);
  auto at3 = s.commandsAt(3);
  ASSERT_EQ(at3.size(), 2u);
  EXPECT_EQ(at3[0].kind, InputCommand::Kind::KeyDown);  // file order within a frame
  EXPECT_EQ(at3[1].kind, InputCommand::Kind::KeyUp);
  EXPECT_EQ(s.commandsAt(7)[0].kind, InputCommand::Kind::Quit);
  EXPECT_TRUE(s.commandsAt(2).empty());
  InputScript u = InputScript::parse("5 until  Starting  Multiplayer Game \n6 wait a/b\n", "t");
  ASSERT_EQ(u.commands().size(), 2u);
  EXPECT_EQ(u.commands()[0].kind, InputCommand::Kind::Until);
  EXPECT_EQ(u.commands()[0].path, "Starting  Multiplayer Game");  // the rest of the line, inner blanks kept
  EXPECT_EQ(u.commands()[1].kind, InputCommand::Kind::Wait);
  InputScript j = InputScript::parse("5 jump 9 Match over: Player\n", "t");
  ASSERT_EQ(j.commands().size(), 1u);
  EXPECT_EQ(j.commands()[0].kind, InputCommand::Kind::Jump);
  EXPECT_EQ(j.commands()[0].to, 9);
  EXPECT_EQ(j.commands()[0].path, "Match over: Player");
  const char* bad[] = {"x down A", "0 down A", "-1 down A", "3 press A", "3 down", "3 down NOKEY", "3 down A B",
                       "3", "3 until", "3 until  ", "3 jump", "3 jump 9", "3 jump 9  ", "3 jump x over",
                       "3 jump 3 over", "3 jump 2 over"};
  for (const char* line : bad) {
    try {
      InputScript::parse(std::string("1 down A\n") + line + "\n", "script.txt");
      ADD_FAILURE() << line;
    } catch (const pm::Error& e) {
      EXPECT_NE(std::string(e.what()).find("script.txt\" line 2"), std::string::npos) << e.what();
    }
  }
  EXPECT_THROW(InputScript::load("no/such/input.txt"), pm::Error);
}

TEST(InputScript, ParsesMouseCommands) {
  InputScript s = InputScript::parse("2 move 100 -20\n2 press\n3 release right\n3 press middle\n4 wheel -3\n", "t");
  ASSERT_EQ(s.commands().size(), 5u);
  const auto& c = s.commands();
  EXPECT_EQ(c[0].kind, InputCommand::Kind::MouseMove);
  EXPECT_EQ(c[0].x, 100);
  EXPECT_EQ(c[0].y, -20);
  EXPECT_EQ(c[1].kind, InputCommand::Kind::MouseDown);
  EXPECT_EQ(c[1].button, InputCommand::Button::Left);
  EXPECT_EQ(c[2].kind, InputCommand::Kind::MouseUp);
  EXPECT_EQ(c[2].button, InputCommand::Button::Right);
  EXPECT_EQ(c[3].button, InputCommand::Button::Middle);
  EXPECT_EQ(c[4].kind, InputCommand::Kind::MouseWheel);
  EXPECT_EQ(c[4].wheel, -3);
  const char* bad[] = {"3 move 1", "3 move x 2", "3 move 1.5 2", "3 move 1 2 3", "3 press side", "3 press left x",
                       "3 wheel", "3 wheel 99999", "3 jump"};
  for (const char* line : bad) EXPECT_THROW(InputScript::parse(line, "t"), pm::Error) << line;
}

TEST(Lib, ScriptedMouseCommandsReachTheStage) {
  std::string input = std::string(GLURB_BINARY_DIR) + "/lib_mouse_input.txt";
  {
    std::ofstream f(input);
    f << "1 move 30 40\n2 press\n2 release\n3 move 50 60\n3 press right\n3 wheel 2\n";
  }
  RunOptions o;
  o.headless = true;
  o.frames = 3;
  o.inputFile = input;
  Lib::reset();
  Lib::configure(o);
  std::vector<std::string> log;
  Lib::create(
      [&] {
        for (const char* type : {MouseEvent::MOUSE_MOVE, MouseEvent::MOUSE_DOWN, MouseEvent::MOUSE_UP,
                                 MouseEvent::RIGHT_MOUSE_DOWN, MouseEvent::MOUSE_WHEEL}) {
          Lib::stage()->addEventListener(type, [&log](Event& e) {
            auto& m = static_cast<MouseEvent&>(e);
            log.push_back(e.type + " " + std::to_string(int(m.stageX)) + "," + std::to_string(int(m.stageY)) +
                          (m.delta ? " " + std::to_string(m.delta) : ""));
          });
        }
      },
      320, 180, 60, 0xFFFFFF, Lib::HARDWARE, "GlurbGame");
  Lib::reset();
  std::remove(input.c_str());
  ASSERT_EQ(log.size(), 6u);
  EXPECT_EQ(log[0].substr(log[0].size() - 5), "30,40");
  EXPECT_EQ(log[1].substr(log[1].size() - 5), "30,40");  // a press where the mouse is
  EXPECT_EQ(log[5].substr(log[5].size() - 7), "50,60 2");
}

namespace {

// What a headless run of `frames` frames under the input script `script` did: the keys pressed
// ("code@frame") and the frames run. `onFrame(n)` runs in frame n (from 1), where a test traces.
struct ScriptedRun {
  std::vector<std::string> keys;
  int frames = 0;
};
ScriptedRun runScript(const std::string& name, const std::string& script, int frames,
                      const std::function<void(int)>& onFrame) {
  const std::string input = std::string(GLURB_BINARY_DIR) + "/" + name;
  {
    std::ofstream f(input);
    f << script;
  }
  RunOptions o;
  o.headless = true;
  o.frames = frames;
  o.inputFile = input;
  Lib::reset();
  Lib::configure(o);
  ScriptedRun run;
  Lib::create(
      [&] {
        Lib::stage()->addEventListener(KeyboardEvent::KEY_DOWN, [&](Event& e) {
          run.keys.push_back(std::to_string(static_cast<KeyboardEvent&>(e).keyCode) + "@" +
                             std::to_string(Lib::frameNumber()));
        });
        Lib::stage()->addEventListener(Event::ENTER_FRAME, [&](Event&) { onFrame(++run.frames); });
      },
      320, 180, 60, 0xFFFFFF, Lib::HARDWARE, "GlurbGame");
  Lib::reset();
  std::remove(input.c_str());
  return run;
}

}  // namespace

// An `until` holds the script (the frames run on) until a trace line with its text; each `until`
// takes the first such line after the one the last took, and the script goes on in the frame after.
TEST(Lib, ScriptUntilHoldsTheScriptUntilItsTraceLine) {
  testing::internal::CaptureStderr();
  const ScriptedRun run = runScript(
      "lib_until_input.txt", "2 until ready now\n2 down A\n3 until ready now\n3 down B\n4 until never traced\n4 down C\n", 14,
      [](int frame) {
        if (frame == 5) PM_TRACE("x: ready now, twice in a line: ready now");
        if (frame == 7) pm::trace("not it");
        if (frame == 9) pm::trace("ready now");
      });
  const std::string notes = testing::internal::GetCapturedStderr();
  EXPECT_EQ(run.frames, 14);
  EXPECT_EQ(run.keys, (std::vector<std::string>{"65@6", "66@10"}));
  EXPECT_NE(notes.find("waiting for the trace line \"never traced\""), std::string::npos) << notes;
}

// A `jump` lets the script run on until its trace line, then moves it to its frame: the commands
// in between never run; a script that reaches the frame first drops the jump.
TEST(Lib, ScriptJumpSkipsToItsFrameOnItsTraceLine) {
  const ScriptedRun run = runScript(
      "lib_jump_input.txt", "2 jump 8 over now\n3 down A\n5 down B\n8 down C\n9 down D\n10 jump 12 never traced\n12 down E\n",
      12, [](int frame) {
        if (frame == 4) pm::trace("game over now");
      });
  EXPECT_EQ(run.frames, 12);
  EXPECT_EQ(run.keys, (std::vector<std::string>{"65@3", "67@5", "68@6", "69@9"}));
}

TEST(Lib, HeadlessRunCallsReadyOnceAndStopsAtTheFrameLimit) {
  RunOptions o;
  o.headless = true;
  o.frames = 3;
  std::string shot = std::string(GLURB_BINARY_DIR) + "/lib_headless_shot.png";
  o.screenshots.push_back(Screenshot{2, shot});
  Lib::reset();
  Lib::configure(o);
  int ready = 0, frames = 0, resizes = 0;
  Lib::create(
      [&] {
        ++ready;
        EXPECT_EQ(Lib::stage()->stageWidth(), 320);
        EXPECT_TRUE(Lib::current().stage() != nullptr);
        Lib::stage()->addEventListener(Event::ENTER_FRAME, [&](Event&) {
          ++frames;
          if (frames == 1) {
            auto s = pm::make<Sprite>();
            s->graphics.beginFill(0xFF0000);
            s->graphics.drawRect(0, 0, 10, 10);
            s->graphics.endFill();
            Lib::current().addChild(*s);
            Lib::stage()->resize(640, 360);  // visible at once, RESIZE at the next delivery
            EXPECT_EQ(Lib::stage()->stageWidth(), 640);
          }
        });
        Lib::stage()->addEventListener(Event::RESIZE, [&](Event&) { ++resizes; });
      },
      320, 180, 60, 0x00FF00, Lib::HARDWARE, "GlurbGame");
  EXPECT_EQ(ready, 1);
  EXPECT_EQ(frames, 3);
  EXPECT_EQ(resizes, 1);
  Lib::reset();
  auto png = BitmapData::loadFile(shot);
  EXPECT_EQ(png->width(), 640);
  EXPECT_EQ(png->getPixel32(5, 5), 0xFFFF0000u);
  EXPECT_EQ(png->getPixel32(20, 20), 0xFF00FF00u);  // the stage colour
  std::remove(shot.c_str());
}

// A program asks for a picture of a later frame when it reaches a state (as a --screenshot would).
TEST(Lib, AProgramPhotographsAFrameOfItsChoice) {
  RunOptions o;
  o.headless = true;
  o.frames = 6;
  std::string shot = std::string(GLURB_BINARY_DIR) + "/lib_chosen_shot.png";
  std::remove(shot.c_str());
  Lib::reset();
  Lib::configure(o);
  int frames = 0;
  Lib::create(
      [&] {
        Lib::stage()->addEventListener(Event::ENTER_FRAME, [&](Event&) {
          if (++frames == 2) Lib::screenshotAt(Lib::frameNumber() + 2, shot);
          if (frames == 4) {  // drawn in the frame asked for
            auto s = pm::make<Sprite>();
            s->graphics.beginFill(0x0000FF);
            s->graphics.drawRect(0, 0, 10, 10);
            s->graphics.endFill();
            Lib::current().addChild(*s);
          }
          if (frames == 5) Lib::current().removeChildAt(0);
        });
      },
      320, 180, 60, 0x00FF00, Lib::HARDWARE, "GlurbGame");
  Lib::reset();
  auto png = BitmapData::loadFile(shot);
  EXPECT_EQ(png->getPixel32(5, 5), 0xFF0000FFu);
  std::remove(shot.c_str());
}

// Work for the run's end runs once per run, however the loop ends, while the stage still lives.
TEST(Lib, WorkForTheRunsEndRunsWhenTheLoopEnds) {
  static int ended = 0;
  static bool stageThere = false;
  ended = 0;
  Lib::atRunEnd([] {
    ++ended;
    stageThere = Lib::stage() != nullptr;
  });
  for (bool byClose : {false, true}) {
    RunOptions o;
    o.headless = true;
    o.frames = byClose ? 100 : 3;
    Lib::reset();
    Lib::configure(o);
    Lib::create(
        [&] {
          if (byClose) Lib::stage()->addEventListener(Event::ENTER_FRAME, [](Event&) { Lib::close(); });
        },
        320, 180, 60, 0, Lib::HARDWARE, "GlurbGame");
    EXPECT_EQ(ended, byClose ? 2 : 1);
    EXPECT_TRUE(stageThere);
    EXPECT_LT(Lib::frameNumber(), 10);
  }
  Lib::reset();
}

TEST(Lib, TheLoopDeliversSoundCompleteBetweenFrames) {
  // An empty sound ends at once: its channel announces SOUND_COMPLETE from the loop, on the main
  // thread, after the enter-frame of the frame that started it and before the next one.
  RunOptions o;
  o.headless = true;
  o.frames = 3;
  Lib::reset();
  Lib::configure(o);
  std::vector<std::string> log;
  pm::Ref<SoundChannel> channel;
  Lib::create(
      [&] {
        Lib::stage()->addEventListener(Event::ENTER_FRAME, [&](Event&) {
          log.push_back("frame " + std::to_string(Lib::frameNumber()));
          if (Lib::frameNumber() == 1) {
            auto sound = pm::make<Sound>();
            sound->loadCompressedDataFromByteArray({}, 0);
            channel = sound->play();
            ASSERT_TRUE(channel);
            channel->addEventListener(Event::SOUND_COMPLETE, [&](Event&) { log.push_back("complete"); });
          }
        });
      },
      320, 180, 60, 0xFFFFFF, Lib::HARDWARE, "GlurbGame");
  Lib::reset();
  SoundMixer::instance().reset();
  EXPECT_EQ(log, (std::vector<std::string>{"frame 1", "complete", "frame 2", "frame 3"}));
}

TEST(Lib, WindowedRunSwitchesFullScreenAndBack) {
  // Under the test's dummy video driver (or a real display): a window opens and its stage follows
  // the full-screen switch with a RESIZE each time.
  RunOptions o;
  o.frames = 4;
  Lib::reset();
  Lib::configure(o);
  std::vector<std::pair<int, int>> sizes;
  int frames = 0;
  Lib::create(
      [&] {
        Stage* s = Lib::stage();
        EXPECT_EQ(s->stageWidth(), 320);
        EXPECT_EQ(s->stageHeight(), 180);
        s->addEventListener(Event::RESIZE, [&, s](Event&) { sizes.emplace_back(s->stageWidth(), s->stageHeight()); });
        s->addEventListener(Event::ENTER_FRAME, [&, s](Event&) {
          ++frames;
          if (frames == 1) s->setDisplayState(StageDisplayState::FULL_SCREEN);
          if (frames == 2) {
            EXPECT_EQ(s->displayState(), StageDisplayState::FULL_SCREEN);
            s->setDisplayState(StageDisplayState::NORMAL);
          }
        });
      },
      320, 180, 60, 0xFFFFFF, Lib::HARDWARE, "GlurbGame");
  Lib::reset();
  EXPECT_EQ(frames, 4);
  ASSERT_EQ(sizes.size(), 2u);
  EXPECT_GT(sizes[0].first, 0);
  EXPECT_EQ(sizes[1], std::make_pair(320, 180));
}

namespace {

std::string game() { return std::string(GLURB_BINARY_DIR) + "/glurbgame"; }
// The platform's test scene as a program (tests/scene), with the same run options as the game.
std::string scene() { return std::string(GLURB_BINARY_DIR) + "/platform_test_scene"; }

int run(const std::string& cmd) {
  int rc = std::system(cmd.c_str());
  return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

// The test scene: white stage, a 40×40 square at (100, 100) moved 4 pixels a frame by the arrow
// keys, a 2×2 texture drawn at zoom 30 at (880, 20).
void checkScene(const BitmapData& shot, int squareX, int squareY = 100) {
  ASSERT_EQ(shot.width(), 960);
  ASSERT_EQ(shot.height(), 540);
  EXPECT_EQ(shot.getPixel32(0, 0), 0xFFFFFFFFu);
  EXPECT_EQ(shot.getPixel32(squareX, squareY), 0xFF203060u);
  EXPECT_EQ(shot.getPixel32(squareX + 39, squareY + 39), 0xFF203060u);
  EXPECT_EQ(shot.getPixel32(squareX - 1, squareY + 20), 0xFFFFFFFFu);
  EXPECT_EQ(shot.getPixel32(squareX + 40, squareY + 20), 0xFFFFFFFFu);
  EXPECT_EQ(shot.getPixel32(squareX + 20, squareY - 1), 0xFFFFFFFFu);
  EXPECT_EQ(shot.getPixel32(squareX + 20, squareY + 40), 0xFFFFFFFFu);
  EXPECT_EQ(shot.getPixel32(885, 25), 0xFFE04040u);
  EXPECT_EQ(shot.getPixel32(935, 75), 0xFF202020u);
}

}  // namespace

TEST(Program, HeadlessRunWritesScreenshotsOfWhatTheStageDrew) {
  std::string dir = GLURB_BINARY_DIR;
  std::string input = dir + "/program_input.txt", s1 = dir + "/program_s1.png", s20 = dir + "/program_s20.png";
  {
    std::ofstream f(input);
    f << "2 down RIGHT\n12 up RIGHT\n";
  }
  int rc = run("'" + scene() + "' --headless --frames 20 --input '" + input + "' --screenshot 1:'" + s1 +
               "' --screenshot 20:'" + s20 + "' > /dev/null");
  ASSERT_EQ(rc, 0);
  checkScene(*BitmapData::loadFile(s1), 100);
  checkScene(*BitmapData::loadFile(s20), 140);  // ten frames of RIGHT
  std::remove(input.c_str());
  std::remove(s1.c_str());
  std::remove(s20.c_str());
  EXPECT_EQ(run("'" + game() + "' --frames nope 2> /dev/null"), 2);
  EXPECT_EQ(run("'" + game() + "' --help > /dev/null"), 0);
  // A bad input file is a clear error, exit code -1 (255).
  EXPECT_EQ(run("'" + game() + "' --headless --frames 2 --input /no/such/file > /dev/null"), 255);
}

TEST(Program, WindowOpensUnderAnXServer) {
  if (run("command -v xvfb-run > /dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
  std::string dir = GLURB_BINARY_DIR;
  std::string input = dir + "/window_input.txt", shot = dir + "/window_shot.png";
  {
    std::ofstream f(input);
    f << "3 down DOWN\n8 up DOWN\n";
  }
  // The real X video driver, not the test's dummy one.
  // The window system's libraries keep a D-Bus allocation to the end (leak checking builds).
  std::string lsan = "LSAN_OPTIONS=suppressions=" + std::string(GLURB_SOURCE_DIR) + "/tests/platform/lsan_window_system.supp";
  int rc = run("env -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy " + lsan + " timeout 60 xvfb-run -a -s '-screen 0 1280x720x24' '" +
               scene() + "' --frames 12 --input '" + input + "' --screenshot 10:'" + shot + "' > /dev/null 2>&1");
  ASSERT_EQ(rc, 0);
  auto png = BitmapData::loadFile(shot);  // read back from the window
  checkScene(*png, 100, 120);  // moved down 5 frames × 4 pixels
  std::remove(input.c_str());
  std::remove(shot.c_str());
}

// The run's end work runs first: threads it stops never meet the program's exit.
TEST(LibDeathTest, AnErrorEscapingACallbackEndsTheProcessWithMinusOne) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        Lib::atRunEnd([] { std::fprintf(stderr, "the run's end work ran\n"); });
        RunOptions o;
        o.headless = true;
        o.frames = 5;
        Lib::reset();
        Lib::configure(o);
        Lib::create(
            [] {
              Lib::stage()->addEventListener(Event::ENTER_FRAME, [](Event&) { throw pm::Error("boom"); });
            },
            320, 180, 60, 0xFFFFFF, Lib::HARDWARE, "GlurbGame");
        std::exit(0);
      },
      ::testing::ExitedWithCode(255), "the run's end work ran");
}
