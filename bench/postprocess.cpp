// A full 960×540 frame through post-processing on the GL context (EGL, Mesa's software rasteriser
// where there is no GPU): the rasteriser's picture captured into the first pass, 1 or 3 passes
// (inversion, scanlines, inversion), and the window read back into the picture, as the platform
// does for every frame while passes are on the stage. "raster only" is the same frame without
// passes, for comparison.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "pebblemint/effects/postprocess/PostProcess.h"
#include "platform/assets/Assets.h"
#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/display/OpenGLView.h"
#include "platform/display/Stage.h"

namespace fs = std::filesystem;
using namespace platform;

namespace {

constexpr int kW = 960, kH = 540;

const char* const kInvert =
    "precision mediump float;\nvarying vec2 vTexCoord;\nuniform sampler2D uImage0;\n"
    "void main() { gl_FragColor = vec4(1.0 - texture2D(uImage0, vTexCoord).rgb, 1.0); }\n";
const char* const kScanlines =
    "precision mediump float;\nvarying vec2 vTexCoord;\nuniform sampler2D uImage0;\nuniform float uTime;\n"
    "uniform vec2 uResolution;\n"
    "void main() { vec4 c = texture2D(uImage0, vTexCoord);\n"
    "  float line = mod(floor(vTexCoord.y * uResolution.y), 4.0) < 1.0 ? 0.55 : 1.0;\n"
    "  float band = fract(1.0 - vTexCoord.y - uTime * 0.25) < 0.08 ? 1.12 : 1.0;\n"
    "  gl_FragColor = vec4(c.rgb * line * band, 1.0); }\n";

struct Frame {
  fs::path root = fs::temp_directory_path() / "bench-postprocess";
  pm::Ref<Stage> stage = pm::make<Stage>(kW, kH, 0x203060);
  pm::Ref<BitmapData> frame = BitmapData::create(kW, kH, false, 0xFFFFFFFF);
  std::vector<pm::Ref<PostProcess>> passes;

  explicit Frame(int count) {
    fs::create_directories(root / "assets");
    std::ofstream(root / "assets" / "invert.frag") << kInvert;
    std::ofstream(root / "assets" / "scanlines.frag") << kScanlines;
    Assets::setRoot(root.string());
    // A busy picture: a gradient with a checker of squares.
    auto picture = BitmapData::create(kW, kH, false, 0);
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x)
        picture->setPixel32(x, y, ((x / 24 + y / 24) % 2) ? 0xFF000000u | uint32_t(x * 255 / kW) << 16 | uint32_t(y * 255 / kH) << 8 | 0x60
                                                            : 0xFFE0D0B0u);
    stage->addChild(*pm::make<Bitmap>(picture));
    const char* shaders[] = {"assets/invert.frag", "assets/scanlines.frag", "assets/invert.frag"};
    for (int i = 0; i < count; ++i) {
      passes.push_back(pm::make<PostProcess>(shaders[i]));
      stage->addChild(*passes.back());
      if (i > 0) passes[static_cast<size_t>(i - 1)]->set_to(passes.back());
    }
  }
  ~Frame() {
    Assets::setRoot("");
    fs::remove_all(root);
  }
  void draw() {
    if (!passes.empty()) {
      passes[0]->update(1.0 / 60);
      passes[0]->capture();
    }
    OpenGLView::renderStage(*stage, *frame);
  }
};

void BM_FrameWithPasses(benchmark::State& state) {
  Frame f(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    f.draw();
    benchmark::DoNotOptimize(f.frame->pixels()[0]);
  }
  state.SetLabel(state.range(0) == 0 ? "raster only" : std::to_string(state.range(0)) + " pass(es)");
}
BENCHMARK(BM_FrameWithPasses)->Arg(0)->Arg(1)->Arg(3)->Unit(benchmark::kMillisecond);

}  // namespace
