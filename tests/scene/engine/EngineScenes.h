#pragma once
// Engine test scenes: named engine states that the engine_test_scene program runs, for the
// end-to-end screenshot checks of sprites, cameras, animation, text and the like.
//
// A scene is a PmState class registered under a name, in a file of its own in this folder:
//
//   class TwoSpritesScene : public PmState { PM_CLASS(TwoSpritesScene) public: void create() override; };
//   PM_CLASS_DEF(TwoSpritesScene, PmState, "scenes.TwoSpritesScene")
//   ENGINE_SCENE("two-sprites", TwoSpritesScene, "two sprites at zoom 3");
//
// The program runs it as the game would run its first state: a 320×180 game at zoom 3 in the
// 960×540 window, 60 steps and draws a second, no splash.
#include <string>
#include <vector>

#include "core/Object.h"

namespace scenes {

struct EngineScene {
  std::string name;
  const pm::ClassInfo* state = nullptr;
  std::string description;
};

// The scenes in registration order.
std::vector<EngineScene>& engineScenes();
// The scene of that name, or null.
const EngineScene* findEngineScene(const std::string& name);

struct EngineSceneRegistration {
  EngineSceneRegistration(const char* name, const pm::ClassInfo& state, const char* description);
};

}  // namespace scenes

#define ENGINE_SCENE_JOIN2(a, b) a##b
#define ENGINE_SCENE_JOIN(a, b) ENGINE_SCENE_JOIN2(a, b)
#define ENGINE_SCENE(name, StateClass, description)                                   \
  static ::scenes::EngineSceneRegistration ENGINE_SCENE_JOIN(engineScene_, __LINE__)( \
      name, StateClass::staticClass(), description)
