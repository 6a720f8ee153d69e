// The X server is never held past the present that took the hold, on an X server of the test's own
// without a window manager (where the window holds the server from before a size request until the
// frame drawn at the new size is out), whatever happens inside that present: SDL's renderer made
// for the first time (a renderer may make the window again, a new X window), the window surface
// failing so that the renderer takes over, or the renderer failing too so that the present raises.
// After the present another client must get an answer from the server (within 20 s: a server left
// held never answers).
//
// The window surface and the renderer are made to fail by this file's own SDL_GetWindowSurface and
// SDL_CreateRenderer, which the window code's calls reach in this test program (SDL's own calls go
// to its internal functions); they pass every call on to SDL's unless a case asks them to fail.
// Each case runs in a process of its own (SDL's video system stays on the driver it started with).
#include <SDL.h>
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <string>

#include "ChildEnd.h"
#include "XServer.h"
#include "XServerCase.h"
#include "core/Error.h"
#include "platform/app/SdlWindow.h"
#include "platform/display/BitmapData.h"

namespace {

bool holdTestFailsSurface = false, holdTestFailsRenderer = false;

template <typename F>
F sdlOwnFunction(const char* name) {
  return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" SDL_Surface* SDLCALL SDL_GetWindowSurface(SDL_Window* window) {
  static const auto own = sdlOwnFunction<SDL_Surface* (*)(SDL_Window*)>("SDL_GetWindowSurface");
  if (holdTestFailsSurface) {
    SDL_SetError("no window surface (the test's)");
    return nullptr;
  }
  return own(window);
}

extern "C" SDL_Renderer* SDLCALL SDL_CreateRenderer(SDL_Window* window, int index, Uint32 flags) {
  static const auto own = sdlOwnFunction<SDL_Renderer* (*)(SDL_Window*, int, Uint32)>("SDL_CreateRenderer");
  if (holdTestFailsRenderer) {
    SDL_SetError("no renderer (the test's)");
    return nullptr;
  }
  return own(window, index, flags);
}

using namespace platform;
using testsupport::XServer;

namespace {

constexpr int kHoldScreenW = 640, kHoldScreenH = 360, kHoldWindowW = 320, kHoldWindowH = 180,
              kHoldGrownW = 480, kHoldGrownH = 270;
// Only a bound: a server left held never answers; one that is free answers in milliseconds.
constexpr int kAnswerBoundMs = 20000;

struct HoldCase {
  const char* name;
  SdlWindow::Presenter presenter;
  bool surfaceFails;   // from the size change's present on
  bool rendererFails;  // likewise: the present raises
};

// Ends the case as failed when the server does not answer another client: everything else the
// test would ask of the server (its own connection's requests, closing it) would wait for ever.
void expectServerFree(const XServer& x, const char* caseName, const char* when) {
  if (x.answers(kAnswerBoundMs)) return;
  std::printf("%s: the server is still held %s\n", caseName, when);
  std::fflush(stdout);
  std::_Exit(1);
}

void runHoldCase(const HoldCase& c) {
  {
    XServer x(kHoldScreenW, kHoldScreenH, XServer::Manager::NONE);
    testsupport::useServerOrEnd(x, c.name);
    SdlWindow window;
    window.presenter = c.presenter;
    window.open("held", kHoldWindowW, kHoldWindowH, false);
    auto small = BitmapData::create(kHoldWindowW, kHoldWindowH, false, 0xFF2040A0);
    if (c.presenter == SdlWindow::Presenter::SURFACE) {
      window.present(*small, 0, 0, 0x000000);  // shown through the window surface
      ASSERT_EQ(window.rendererName(), "window surface");
    }
    expectServerFree(x, c.name, "before the size change");

    int w = kHoldGrownW, h = kHoldGrownH;
    window.resize(w, h);  // passed on, under a hold, with the next present
    ASSERT_EQ(w, kHoldGrownW);
    holdTestFailsSurface = c.surfaceFails;
    holdTestFailsRenderer = c.rendererFails;
    auto grown = BitmapData::create(kHoldGrownW, kHoldGrownH, false, 0xFFE02020);
    std::string raised;
    try {
      window.present(*grown, 0, 0, 0x000000);
    } catch (const pm::Error& e) {
      raised = e.what();
    }
    EXPECT_EQ(!raised.empty(), c.rendererFails) << "raised: " << raised;
    expectServerFree(x, c.name, "after the present that passed the size change on");
    if (!c.rendererFails) {
      EXPECT_NE(window.rendererName(), "window surface");  // the renderer shows the frames now
      window.present(*grown, 0, 0, 0x000000);
      expectServerFree(x, c.name, "after the next present");
      int sw = 0, sh = 0;
      x.windowSize("held", sw, sh);
      EXPECT_EQ(sw, kHoldGrownW);
      EXPECT_EQ(sh, kHoldGrownH);
    }
    holdTestFailsSurface = holdTestFailsRenderer = false;
    window.close();
  }
  testsupport::endChild();
}

void PrintTo(const HoldCase& c, std::ostream* os) {
  *os << c.name;
}

class WindowHold : public ::testing::TestWithParam<HoldCase> {};

}  // namespace

TEST_P(WindowHold, ServerFreeAfterThePresentThatHeldIt) {
  const HoldCase c = GetParam();
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(runHoldCase(c), ::testing::ExitedWithCode(0), "");
}

INSTANTIATE_TEST_SUITE_P(
    InsideThePresent, WindowHold,
    ::testing::Values(HoldCase{"RendererMadeThen", SdlWindow::Presenter::RENDERER, false, false},
                      HoldCase{"SurfaceFailsRendererTakesOver", SdlWindow::Presenter::SURFACE, true, false},
                      HoldCase{"SurfaceAndRendererFailPresentRaises", SdlWindow::Presenter::SURFACE, true,
                               true}),
    [](const ::testing::TestParamInfo<HoldCase>& info) { return std::string(info.param.name); });
