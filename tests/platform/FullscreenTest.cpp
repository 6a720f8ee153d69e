// Full screen in a real window, on an X server of the test's own: with a window manager (which
// grants the switch some frames later) and without one (where nobody acts on the request and the
// window covers the display itself), drawn by software, by GL and by the automatic choice. The
// stage must always be the size the window really has and the screen must show the whole picture:
// markers in the stage's four corners must land in the screen's four corners, and after leaving
// full screen the window is back at its size. Switched on, off and on again while running.
//
// Each case runs in a process of its own (the program has one GL context, and SDL's video system
// stays on the driver it started with); the X server is the case's own.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <string>

#include "ChildEnd.h"
#include "XServer.h"
#include "XServerCase.h"
#include "platform/app/Lib.h"
#include "platform/app/RunOptions.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"

using namespace platform;
using testsupport::XServer;

namespace {

constexpr uint32_t kPictureBlue = 0x2040A0, kPictureRed = 0xE02020, kPictureGreen = 0x20C040,
                   kPictureYellow = 0xF0D020, kPictureWhite = 0xFFFFFF;
constexpr int kWindowW = 320, kWindowH = 180, kScreenW = 640, kScreenH = 360;

struct Case {
  const char* name;
  XServer::Manager manager;
  DrawMode draw;
};

pm::Ref<Shape> marker(uint32_t color) {
  auto s = pm::make<Shape>();
  s->graphics.beginFill(color);
  s->graphics.drawRect(0, 0, 8, 8);
  return s;
}

// Whether the screen shows the stage's corners in its own corners (the picture whole, filling it).
bool screenFilled(const XServer& x) {
  const int w = x.width(), h = x.height();
  return x.pixel(2, 2) == kPictureRed && x.pixel(w - 3, 2) == kPictureGreen &&
         x.pixel(2, h - 3) == kPictureYellow && x.pixel(w - 3, h - 3) == kPictureWhite &&
         x.pixel(w / 2, h / 2) == kPictureBlue;
}

// Runs the window through full screen on, off and on again; the phase it ended in (4: all done).
int switchFullScreen(const XServer& x, DrawMode draw, std::string& stuck) {
  RunOptions o;
  o.draw = draw;
  o.frames = 3000;  // a bound only: every phase waits for what the screen shows
  Lib::reset();
  Lib::configure(o);
  int phase = 0;
  Lib::create(
      [&] {
        Stage* s = Lib::stage();
        s->align = StageAlign::BOTTOM_LEFT;  // as the game's: a stage larger than its window shows a quarter
        pm::Ref<Shape> corners[] = {marker(kPictureRed | 0xFF000000), marker(kPictureGreen | 0xFF000000),
                                    marker(kPictureYellow | 0xFF000000), marker(kPictureWhite | 0xFF000000)};
        for (auto& c : corners) s->addChild(*c);
        auto place = [s, corners](Event&) {
          const double right = s->stageWidth() - 8, bottom = s->stageHeight() - 8;
          corners[1]->x = right;
          corners[2]->y = bottom;
          corners[3]->x = right, corners[3]->y = bottom;
        };
        s->addEventListener(Event::RESIZE, place);
        Event first(Event::RESIZE);
        place(first);
        s->addEventListener(Event::ENTER_FRAME, [&, s](Event&) {
          const int w = s->stageWidth(), h = s->stageHeight();
          int ww = 0, wh = 0;
          stuck = "stage " + std::to_string(w) + "x" + std::to_string(h);
          switch (phase) {
            case 0:
              EXPECT_EQ(w, kWindowW);
              EXPECT_EQ(h, kWindowH);
              s->setDisplayState(StageDisplayState::FULL_SCREEN);
              phase = 1;
              break;
            case 1:
            case 3:
              if (w == x.width() && h == x.height() && screenFilled(x)) {
                if (phase == 3) {
                  phase = 4;
                  return Lib::close();
                }
                s->setDisplayState(StageDisplayState::NORMAL);
                phase = 2;
              }
              break;
            case 2:
              x.windowSize("full screen", ww, wh);
              // Back at its size, and the screen's corner no longer the picture's.
              if (w == kWindowW && h == kWindowH && ww == kWindowW && wh == kWindowH &&
                  x.pixel(x.width() - 3, x.height() - 3) != kPictureWhite) {
                s->setDisplayState(StageDisplayState::FULL_SCREEN);
                phase = 3;
              }
              break;
          }
        });
      },
      kWindowW, kWindowH, 60, kPictureBlue, Lib::HARDWARE, "full screen");
  Lib::reset();
  return phase;
}

// The case in this (child) process, on an X server of its own; exits 0 when it held.
void runCase(const Case& c) {
  int phase = 0;
  std::string stuck;
  {
    XServer x(kScreenW, kScreenH, c.manager);
    testsupport::useServerOrEnd(x, c.name);
    phase = switchFullScreen(x, c.draw, stuck);
  }
  EXPECT_EQ(phase, 4) << c.name << ": stuck in phase " << phase << " (" << stuck << ")";
  testsupport::endChild();
}

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class Fullscreen : public ::testing::TestWithParam<Case> {};

}  // namespace

TEST_P(Fullscreen, FillsTheScreenWhateverTheWindowSystemGrants) {
  const Case c = GetParam();
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(runCase(c), ::testing::ExitedWithCode(0), "");
}

INSTANTIATE_TEST_SUITE_P(
    WindowSystems, Fullscreen,
    ::testing::Values(Case{"NoManagerSoftware", XServer::Manager::NONE, DrawMode::SOFTWARE},
                      Case{"NoManagerGL", XServer::Manager::NONE, DrawMode::GL},
                      Case{"NoManagerChosen", XServer::Manager::NONE, DrawMode::AUTO},
                      Case{"ManagerSoftware", XServer::Manager::OPENBOX, DrawMode::SOFTWARE},
                      Case{"ManagerGL", XServer::Manager::OPENBOX, DrawMode::GL},
                      Case{"ManagerChosen", XServer::Manager::OPENBOX, DrawMode::AUTO}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });
