// The window's own GL context, on SDL's off-screen video driver (a real SDL GL context on Mesa
// without a display): views compose into the frame buffer standing for the window, the window
// shows it through GL and reads its pixels back; where the window offers no GL, making a view
// raises the clear error and the window goes on with its renderer.
//
// Each case runs in a process of its own: the program has one GL context, and a window's ends with
// the window.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "ChildEnd.h"
#include "GLViewTestArt.h"
#include "core/Error.h"
#include "platform/app/SdlWindow.h"
#include "platform/display/BitmapData.h"
#include "platform/display/GLRenderer.h"
#include "platform/display/OpenGLView.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/gl/GL.h"
#include "platform/gl/GLContext.h"

using namespace platform;

namespace {

using namespace glviewtest;

void useOffscreenVideo() {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
}

// Runs the body in a fresh process; it passes when the body's expectations held there.
void inOwnProcess(const std::function<void()>& body) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        useOffscreenVideo();
        body();
        testsupport::endChild();
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace

TEST(GLWindowDeathTest, TheWindowsOwnContextShowsViewsInChildOrder) {
  inOwnProcess([] {
    SdlWindow window;
    window.open("GL window", 80, 40, false);
    EXPECT_FALSE(window.usesGL());  // no GL until something needs it
    ASSERT_TRUE(GLContext::available()) << GLContext::failure();
    EXPECT_TRUE(GLContext::onWindow());
    EXPECT_TRUE(window.usesGL());
    EXPECT_FALSE(GLContext::desktop());  // OpenGL ES 2.0 first
    EXPECT_NE(window.rendererName().find("OpenGL ES"), std::string::npos) << window.rendererName();

    // A 64 × 32 stage at (8, 4) of the 80 × 40 window: red under the green band, blue over it.
    auto stage = pm::make<Stage>(64, 32, kSky);
    stage->addChild(*square(4, 4, 16, 24, kRed));
    stage->addChild(*filler(0, 10, 64, 12, 0, 1, 0));
    stage->addChild(*square(36, 4, 12, 24, kBlue));
    auto frame = BitmapData::create(64, 32, false, 0xFFFFFFFF);
    EXPECT_TRUE(OpenGLView::renderStage(*stage, *frame, false));
    window.presentGL(nullptr, 8, 4, 0x101010);
    auto shot = window.readBack();
    ASSERT_EQ(shot->width(), 80);
    ASSERT_EQ(shot->height(), 40);
    EXPECT_EQ(shot->getPixel32(2, 2), 0xFF101010u);            // the window around the stage
    EXPECT_EQ(shot->getPixel32(8 + 1, 4 + 1), 0xFF000000u | kSky);
    EXPECT_EQ(shot->getPixel32(8 + 8, 4 + 6), kRed);           // red above the band
    EXPECT_EQ(shot->getPixel32(8 + 8, 4 + 15), 0xFF00FF00u);   // the band over the red
    EXPECT_EQ(shot->getPixel32(8 + 40, 4 + 15), kBlue);        // blue over the band
    EXPECT_EQ(shot->getPixel32(8 + 63, 4 + 31), 0xFF000000u | kSky);
    EXPECT_EQ(shot->getPixel32(79, 39), 0xFF101010u);

    // Without views the software picture goes up through the same context.
    stage->removeChildAt(1);
    EXPECT_FALSE(OpenGLView::renderStage(*stage, *frame, false));
    window.presentGL(frame.get(), 8, 4, 0x101010);
    shot = window.readBack();
    EXPECT_EQ(shot->getPixel32(8 + 8, 4 + 15), kRed);
    EXPECT_EQ(shot->getPixel32(8 + 40, 4 + 15), kBlue);

    // The context ends with the window: no view can be made after.
    window.close();
    EXPECT_FALSE(GLContext::available());
    try {
      pm::make<OpenGLView>();
      ADD_FAILURE() << "a view was made without a context";
    } catch (const pm::Error& e) {
      EXPECT_NE(std::string(e.what()).find("No OpenGL ES 2.0 context could be made: the window's GL context has ended"),
                std::string::npos)
          << e.what();
    }
  });
}

TEST(GLWindowDeathTest, AWindowWithoutGLRaisesTheClearErrorAndKeepsItsRenderer) {
  inOwnProcess([] {
    // No EGL library for SDL to load: neither OpenGL ES nor desktop GL on this window.
    setenv("SDL_VIDEO_EGL_DRIVER", "/nonexistent/libEGL.so.1", 1);
    setenv("SDL_VIDEO_GL_DRIVER", "/nonexistent/libGL.so.1", 1);
    SdlWindow window;
    window.open("no GL", 64, 32, false);
    try {
      pm::make<OpenGLView>();
      ADD_FAILURE() << "a view was made without a context";
    } catch (const pm::Error& e) {
      EXPECT_NE(std::string(e.what()).find("No OpenGL ES 2.0 context could be made: the window offers no GL context"),
                std::string::npos)
          << e.what();
    }
    EXPECT_FALSE(window.usesGL());
    EXPECT_FALSE(GLContext::onWindow());
    // The window shows the software picture as before.
    auto stage = pm::make<Stage>(64, 32, kSky);
    stage->addChild(*square(4, 4, 8, 8, kRed));
    auto frame = BitmapData::create(64, 32, false, 0xFFFFFFFF);
    EXPECT_FALSE(OpenGLView::renderStage(*stage, *frame));
    window.present(*frame, 0, 0, kSky);
    auto shot = window.readBack();
    EXPECT_EQ(shot->getPixel32(6, 6), kRed);
    EXPECT_EQ(shot->getPixel32(30, 20), 0xFF000000u | kSky);
    window.close();
  });
}

TEST(GLWindow, ContextsAreTriedESFirstThenDesktopGL) {
  const auto attempts = SdlWindow::defaultGLAttempts();
  ASSERT_EQ(attempts.size(), 2u);
  EXPECT_EQ(attempts[0].profile, SDL_GL_CONTEXT_PROFILE_ES);
  EXPECT_EQ(attempts[0].major, 2);
  EXPECT_EQ(attempts[0].minor, 0);
  EXPECT_EQ(attempts[1].profile, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
  EXPECT_EQ(attempts[1].major, 2);
  EXPECT_EQ(attempts[1].minor, 1);
}

TEST(GLWindowDeathTest, OnDesktopGLTheStockShadersCompileAndViewsCompose) {
  inOwnProcess([] {
    SdlWindow window;
    window.glAttempts = {SdlWindow::defaultGLAttempts()[1]};  // as where ES is not offered
    window.open("desktop GL", 64, 32, false);
    ASSERT_TRUE(GLContext::available()) << GLContext::failure();
    EXPECT_TRUE(GLContext::desktop());
    for (const char* name : {"content/shaders/invert.frag", "content/shaders/scanlines.frag"}) {
      std::ifstream file(name);
      std::stringstream text;
      text << file.rdbuf();
      ASSERT_FALSE(text.str().empty()) << name;
      GLObject shader = GL::createShader(GL::FRAGMENT_SHADER);
      GL::shaderSource(shader, text.str());
      GL::compileShader(shader);
      EXPECT_EQ(GL::getShaderParameter(shader, GL::COMPILE_STATUS), 1) << name << ": " << GL::getShaderInfoLog(shader);
      GL::deleteShader(shader);
    }
    auto stage = pm::make<Stage>(64, 32, kSky);
    stage->addChild(*square(4, 4, 16, 24, kRed));
    stage->addChild(*filler(0, 10, 64, 12, 0, 1, 0));
    auto frame = BitmapData::create(64, 32, false, 0xFFFFFFFF);
    EXPECT_TRUE(OpenGLView::renderStage(*stage, *frame, false));
    window.presentGL(nullptr, 0, 0, kSky);
    auto shot = window.readBack();
    EXPECT_EQ(shot->getPixel32(8, 6), kRed);
    EXPECT_EQ(shot->getPixel32(8, 15), 0xFF00FF00u);
    window.close();
  });
}

namespace {

// A stage with a bitmap scaled up, a half-transparent square, a circle and a GL view band, drawn by
// GL in the window at w × h, read back from the window and compared with the rasteriser's picture
// (views aside: the band is checked by its colour).
void drawByGLInTheWindow(SdlWindow& window, int w, int h) {
  auto stage = pm::make<Stage>(w, h, kSky);
  auto big = square(3, 2, 5, 4, kRed);
  big->scaleX = big->scaleY = 3;
  stage->addChild(*big);
  stage->addChild(*square(w / 2.0, 4, 12, 12, 0x80FFFFFFu));
  auto disc = pm::make<Sprite>();
  disc->graphics.beginFill(0x20E050, 0.75);
  disc->graphics.drawCircle(w - 12, h - 12, 9);
  stage->addChild(*disc);
  auto sw = BitmapData::create(w, h, false, 0xFFFFFFFF);
  stage->renderTo(RasterTarget{sw->pixels(), w, h, true});
  stage->addChild(*filler(0, h - 4, w, 4, 0, 0, 1));
  GLRenderer::instance().renderStage(*stage, w, h);
  window.presentGL(nullptr, 0, 0, kSky);
  auto shot = window.readBack();
  ASSERT_GE(shot->width(), w);
  ASSERT_GE(shot->height(), h);
  int differing = 0;
  for (int y = 0; y < h - 4; ++y)
    for (int x = 0; x < w; ++x) {
      const uint32_t a = sw->getPixel32(x, y), b = shot->getPixel32(x, y);
      for (int s = 0; s < 24; s += 8)
        if (std::abs(int(a >> s & 0xFF) - int(b >> s & 0xFF)) > 3) {
          ++differing;
          break;
        }
    }
  EXPECT_EQ(differing, 0) << w << " x " << h;

  EXPECT_EQ(shot->getPixel32(w / 2, h - 2), 0xFF0000FFu);  // the view's band, last in child order
}

}  // namespace

TEST(GLWindowDeathTest, TheWindowDrawsItsFramesByGLOnESAndDesktopGLAtAnySize) {
  for (size_t attempt = 0; attempt < 2; ++attempt) {
    inOwnProcess([attempt] {
      SdlWindow window;
      window.glAttempts = {SdlWindow::defaultGLAttempts()[attempt]};
      window.open("GL drawing", 96, 48, false, true);
      ASSERT_TRUE(GLContext::available()) << GLContext::failure();
      EXPECT_EQ(GLContext::desktop(), attempt == 1);
      drawByGLInTheWindow(window, 96, 48);
      // Another stage size (SDL's off-screen driver keeps the window's drawable at its first size,
      // so the stage shrinks here): the window frame buffer follows at once.
      drawByGLInTheWindow(window, 64, 40);
      window.close();
    });
  }
}

TEST(GLWindow, DriversThatDrawOnTheProcessorAreToldFromGraphicsProcessors) {
  const struct {
    const char* renderer;
    bool software;
  } cases[] = {
      {"llvmpipe (LLVM 15.0.6, 256 bits) / OpenGL ES 3.2 Mesa 22.3.6", true},
      {"softpipe / 3.3 (Core Profile) Mesa 22.3.6", true},
      {"Mesa X11 swrast", true},
      {"zink (llvmpipe (LLVM 15.0.6, 256 bits))", true},
      {"Software Rasterizer", true},
      {"D3D12 (Microsoft Basic Render Driver)", true},
      // Graphics processors, some of whose names mention LLVM too.
      {"AMD Radeon RX 580 Series (radeonsi, polaris10, LLVM 15.0.6, DRM 3.49, 6.1.0-13-amd64)", false},
      {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
      {"NVIDIA GeForce GTX 1060 6GB/PCIe/SSE2", false},
      {"V3D 4.2", false},
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(GLContext::isSoftwareRenderer(c.renderer), c.software) << c.renderer;
}
