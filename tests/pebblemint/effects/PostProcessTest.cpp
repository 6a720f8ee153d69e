// Post-process passes on the real GL context (EGL with Mesa's software rasteriser where there is no
// GPU): a stage whose picture goes through one or two passes, chaining, uniforms, time, rebuilding at
// a new stage size, and the errors of missing and broken shaders.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include "core/Error.h"
#include "core/TraceCapture.h"
#include "pebblemint/effects/postprocess/PostProcess.h"
#include "platform/assets/Assets.h"
#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/display/OpenGLView.h"
#include "platform/display/Stage.h"
#include "platform/gl/GLContext.h"

namespace fs = std::filesystem;
using platform::BitmapData;

namespace {

const char* const kInvert =
    "precision mediump float;\nvarying vec2 vTexCoord;\nuniform sampler2D uImage0;\n"
    "void main() { gl_FragColor = vec4(1.0 - texture2D(uImage0, vTexCoord).rgb, 1.0); }\n";
// Keeps the picture and paints the left column of pixels by uTime and uResolution, and the right
// one by the extra uniform uLevel (red channel).
const char* const kProbe =
    "precision highp float;\nvarying vec2 vTexCoord;\nuniform sampler2D uImage0;\nuniform float uTime;\n"
    "uniform vec2 uResolution;\nuniform float uLevel;\n"
    "void main() {\n"
    "  vec4 c = texture2D(uImage0, vTexCoord);\n"
    "  if (gl_FragCoord.x < 1.0) c = vec4(uTime / 10.0, uResolution.x / 1000.0, uResolution.y / 1000.0, 1.0);\n"
    "  if (gl_FragCoord.x > uResolution.x - 1.0) c = vec4(uLevel, 0.0, 0.0, 1.0);\n"
    "  gl_FragColor = c;\n"
    "}\n";
const char* const kBroken =
    "precision mediump float;\nvarying vec2 vTexCoord;\nvoid main() { gl_FragColor = vec4(undefinedThing, 1.0); }\n";

class PostProcessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(platform::GLContext::available()) << platform::GLContext::failure();
    root_ = fs::temp_directory_path() / ("postprocess-test-" + std::to_string(::getpid()));
    fs::create_directories(root_ / "assets" / "shaders");
    write("invert.frag", kInvert);
    write("probe.frag", kProbe);
    write("broken.frag", kBroken);
    platform::Assets::setRoot(root_.string());
    traces.emplace();
    stage = pm::make<platform::Stage>(64, 32, 0x000000);
    // Left half a warm orange, right half a cool blue.
    auto picture = BitmapData::create(64, 32, false, 0xFFE08020u);
    for (int y = 0; y < 32; ++y)
      for (int x = 32; x < 64; ++x) picture->setPixel32(x, y, 0xFF2040C0u);
    stage->addChild(*pm::make<platform::Bitmap>(picture));
  }
  void TearDown() override {
    traces.reset();
    platform::Assets::setRoot("");
    fs::remove_all(root_);
  }
  void write(const std::string& name, const std::string& text) { std::ofstream(root_ / "assets" / "shaders" / name) << text; }

  // One frame as the platform draws it: the picture, captured by the first pass, then the views.
  pm::Ref<BitmapData> frame(PostProcess* first) {
    auto f = BitmapData::create(stage->stageWidth(), stage->stageHeight(), false, 0xFFFFFFFF);
    if (first) first->capture();
    platform::OpenGLView::renderStage(*stage, *f);
    return f;
  }
  pm::Ref<PostProcess> pass(const std::string& shader) {
    auto p = pm::make<PostProcess>("assets/shaders/" + shader);
    stage->addChild(*p);
    p->rebuild();  // this stage is not the program's, whose size a new pass takes
    return p;
  }

  pm::Ref<platform::Stage> stage;
  std::optional<coretest::TraceCapture> traces;  // while a test runs

 private:
  fs::path root_;
};

uint32_t rgb(uint32_t c) { return c & 0xFFFFFFu; }

}  // namespace

TEST_F(PostProcessTest, WithoutViewsTheFrameIsTheRasterisersPicture) {
  auto f = BitmapData::create(64, 32, false, 0xFFFFFFFF);
  EXPECT_FALSE(platform::OpenGLView::renderStage(*stage, *f));
  EXPECT_EQ(f->getPixel32(3, 3), 0xFFE08020u);
}

TEST_F(PostProcessTest, OnePassInvertsThePicture) {
  auto invert = pass("invert.frag");
  EXPECT_EQ(invert->screenWidth, 64);
  EXPECT_EQ(invert->screenHeight, 32);
  EXPECT_EQ(invert->renderTo, 0u);
  auto f = frame(invert.get());
  EXPECT_EQ(rgb(f->getPixel32(3, 3)), 0xFFFFFFu - 0xE08020u);
  EXPECT_EQ(rgb(f->getPixel32(60, 28)), 0xFFFFFFu - 0x2040C0u);
  EXPECT_TRUE(traces->lines().empty()) << traces->lines().front();
}

TEST_F(PostProcessTest, TwoPassesChainAndUnchain) {
  auto first = pass("invert.frag");
  auto second = pass("invert.frag");
  first->set_to(second);
  EXPECT_EQ(first->renderTo, second->framebuffer);
  auto f = frame(first.get());  // inverted twice: the picture itself
  EXPECT_EQ(rgb(f->getPixel32(3, 3)), 0xE08020u);
  EXPECT_EQ(rgb(f->getPixel32(40, 3)), 0x2040C0u);
  // Taken out of the chain, the first pass renders to the window again.
  first->set_to(nullptr);
  EXPECT_EQ(first->renderTo, first->defaultFramebuffer);
  stage->removeChild(*second);
  f = frame(first.get());
  EXPECT_EQ(rgb(f->getPixel32(3, 3)), 0xFFFFFFu - 0xE08020u);
}

TEST_F(PostProcessTest, ObjectsAfterTheChainLieOverItsPictureUnprocessed) {
  auto first = pass("invert.frag");
  auto second = pass("invert.frag");
  auto third = pass("invert.frag");
  first->set_to(second);
  second->set_to(third);
  // A badge drawn after the passes (an overlay above the game's post-process layer).
  auto badge = pm::make<platform::Bitmap>(BitmapData::create(8, 8, false, 0xFF10E010u));
  badge->x = 4;
  badge->y = 4;
  stage->addChild(*badge);
  auto f = frame(first.get());  // inverted three times
  EXPECT_EQ(rgb(f->getPixel32(20, 20)), 0xFFFFFFu - 0xE08020u);
  EXPECT_EQ(rgb(f->getPixel32(60, 28)), 0xFFFFFFu - 0x2040C0u);
  EXPECT_EQ(rgb(f->getPixel32(6, 6)), 0x10E010u);  // the badge as drawn
  EXPECT_TRUE(traces->lines().empty()) << traces->lines().front();
}

TEST_F(PostProcessTest, UniformsTimeAndResolutionReachTheShader) {
  auto probe = pass("probe.frag");
  probe->update(2.5);
  probe->update(2.5);
  EXPECT_EQ(probe->time, 5);
  probe->setUniform("uLevel", 0.25);
  probe->setUniform("uLevel", 1.0);
  EXPECT_EQ(probe->uniforms.size(), 1u);
  EXPECT_THROW(
      {
        try {
          probe->setUniform("uMissing", 1);
        } catch (const pm::Error& e) {
          EXPECT_STREQ(e.what(), "Uniform with name \"uMissing\" could not be found.");
          throw;
        }
      },
      pm::Error);
  EXPECT_EQ(probe->uniforms.size(), 1u);
  auto f = frame(probe.get());
  const uint32_t left = f->getPixel32(0, 5);
  EXPECT_NEAR((left >> 16) & 0xFF, 128, 1);  // 5 s / 10
  EXPECT_NEAR((left >> 8) & 0xFF, 16, 1);    // 64 / 1000
  EXPECT_NEAR(left & 0xFF, 8, 1);            // 32 / 1000
  EXPECT_EQ(rgb(f->getPixel32(63, 5)), 0xFF0000u);
  EXPECT_EQ(rgb(f->getPixel32(20, 5)), 0xE08020u);
}

TEST_F(PostProcessTest, RebuildFollowsTheStageSize) {
  auto probe = pass("probe.frag");
  const auto framebuffer = probe->framebuffer;
  const auto oldTexture = probe->texture;
  stage->resize(100, 40);
  probe->rebuild();
  EXPECT_EQ(probe->screenWidth, 100);
  EXPECT_EQ(probe->screenHeight, 40);
  EXPECT_EQ(probe->framebuffer, framebuffer);  // kept; texture and render buffer are new
  EXPECT_NE(probe->texture, 0u);
  (void)oldTexture;
  auto f = frame(probe.get());
  ASSERT_EQ(f->width(), 100);
  const uint32_t left = f->getPixel32(0, 39);
  EXPECT_NEAR((left >> 8) & 0xFF, 26, 1);  // 100 / 1000 × 255
  EXPECT_NEAR(left & 0xFF, 10, 1);         // 40 / 1000 × 255
  EXPECT_EQ(rgb(f->getPixel32(99, 39)), 0x000000u);  // uLevel never set: 0
  EXPECT_EQ(rgb(f->getPixel32(10, 20)), 0xE08020u);
  EXPECT_EQ(rgb(f->getPixel32(70, 36)), 0x000000u);  // beyond the picture: the stage colour
  EXPECT_TRUE(traces->lines().empty()) << traces->lines().front();
}

TEST_F(PostProcessTest, ABrokenShaderNamesItselfAndItsLog) {
  std::string message;
  try {
    pm::make<PostProcess>("assets/shaders/broken.frag");
  } catch (const pm::Error& e) {
    message = e.what();
  }
  EXPECT_EQ(message.rfind("Fragment shader \"assets/shaders/broken.frag\" failed to compile: ", 0), 0u) << message;
  EXPECT_NE(message.find("undefinedThing"), std::string::npos) << message;
  ASSERT_EQ(traces->lines().size(), 1u);
  EXPECT_NE(traces->lines()[0].find("undefinedThing"), std::string::npos);

  message.clear();
  try {
    pm::make<PostProcess>("assets/shaders/none.frag");
  } catch (const pm::Error& e) {
    message = e.what();
  }
  EXPECT_EQ(message, "Fragment shader \"assets/shaders/none.frag\" not found");
}

TEST_F(PostProcessTest, TheStockVertexShaderAndQuad) {
  EXPECT_EQ(PostProcess::VERTEX_SHADER.size(), 214u);
  EXPECT_EQ(PostProcess::VERTEX_SHADER.substr(0, 14), "\r\n#ifdef GL_ES");
  auto v = PostProcess::get_vertices();
  ASSERT_EQ(v.size(), 24u);
  EXPECT_EQ(std::vector<float>(v.begin() + 16, v.begin() + 20), (std::vector<float>{1, 1, 1, 1}));
}
