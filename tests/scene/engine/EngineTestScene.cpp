// engine_test_scene: runs one engine test scene (see EngineScenes.h) with the program's run options.
//
//   engine_test_scene --scene NAME [--headless] [--frames N] [--input FILE] [--screenshot FRAME:PATH]...
//   engine_test_scene --list
//
// Runs from the directory it is started in, which must hold the asset tree (assets/, pebblemint/):
// the repository root, as the end-to-end scripts do.
#include <cstdio>
#include <string>
#include <vector>

#include "EngineScenes.h"
#include "core/Error.h"
#include "pebblemint/PmGame.h"
#include "platform/app/Lib.h"
#include "platform/app/RunOptions.h"
#include "platform/assets/Assets.h"
#include "platform/display/Stage.h"

namespace scenes {

std::vector<EngineScene>& engineScenes() {
  static std::vector<EngineScene> list;
  return list;
}

const EngineScene* findEngineScene(const std::string& name) {
  for (const auto& scene : engineScenes())
    if (scene.name == name) return &scene;
  return nullptr;
}

EngineSceneRegistration::EngineSceneRegistration(const char* name, const pm::ClassInfo& state,
                                                 const char* description) {
  engineScenes().push_back({name, &state, description});
}

}  // namespace scenes

namespace {

const scenes::EngineScene* chosen = nullptr;

void listScenes(FILE* out) {
  for (const auto& scene : scenes::engineScenes())
    std::fprintf(out, "  %-24s %s\n", scene.name.c_str(), scene.description.c_str());
}

void ready() {
  platform::Stage* stage = platform::Lib::stage();
  stage->align = platform::StageAlign::TOP_LEFT;
  stage->scaleMode = platform::StageScaleMode::NO_SCALE;
  platform::LoaderInfo::create(nullptr);
  platform::Assets::initialize();
  platform::Lib::current().addChild(*pm::make<PmGame>(320, 180, chosen->state, 3.0, 60, 60, true, false));
}

}  // namespace

int main(int argc, char** argv) {
  // Takes --scene and --list out; the rest are the platform's run options.
  std::vector<char*> rest{argv[0]};
  std::string sceneName;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--list") {
      listScenes(stdout);
      return 0;
    }
    if (a == "--scene") {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "engine_test_scene: --scene needs a scene name\n");
        return 2;
      }
      sceneName = argv[++i];
    } else {
      rest.push_back(argv[i]);
    }
  }
  platform::RunOptions options;
  if (auto exitCode = platform::RunOptions::fromCommandLine(int(rest.size()), rest.data(), "engine_test_scene", options))
    return *exitCode;
  chosen = scenes::findEngineScene(sceneName);
  if (!chosen) {
    std::fprintf(stderr, "engine_test_scene: unknown scene \"%s\"; the scenes are:\n", sceneName.c_str());
    listScenes(stderr);
    return 2;
  }
  return pm::runEntry([&]() -> int {
    platform::Lib::configure(options);
    platform::Lib::setPackage("Zandrel", "GlurbGame", "com.zandrel.glurbgame", "0.0.1");
    platform::Lib::create(&ready, 960, 540, 60.0, 0xFFFFFF, platform::Lib::HARDWARE, "GlurbGame");
    return 0;
  });
}
