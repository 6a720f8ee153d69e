#pragma once
// Main: the program's main sprite. Once on the stage it sets the stage bottom-left without
// scaling and adds the game's root object, which starts the engine (the engine sets the stage
// top-left again).
#include "platform/display/Sprite.h"
#include "platform/events/Event.h"

class Main : public platform::Sprite {
  PM_CLASS(Main)
 public:
  // Creates a Main and adds it to the platform's root container.
  static void main();

  void construct();
  void init(platform::Event* event);
  void initialize();

 private:
  void onAddedToStage(platform::Event& e) { init(&e); }
};
