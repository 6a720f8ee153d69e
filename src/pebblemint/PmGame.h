#pragma once
// PmGame: the engine's root object, a sprite on the platform's display list. It owns the current
// state, turns enter-frame events into fixed update steps and one draw per frame, carries out
// requested state switches and game resets, and relays focus and resize events to the engine.
//
// Timing: the accumulator gathers real milliseconds (capped at _maxAccumulation, 2000/60 − 1 at 60
// draws per second); every whole step of _stepMS runs one update with PmG::elapsed =
// timeScale × _stepSeconds. With PmG::fixedTimestep off each frame runs one step of the measured
// time (capped at timeScale × PmG::maxElapsed). Then one draw, also when no step ran.
//
// Bars: where the stage is larger than the game's frame (full screen on a screen that is not
// 16:9), the rest of the stage is dark (BAR_COLOR), drawn under everything the game draws; the
// frame itself is left as it is.
#include <cstdint>
#include <functional>
#include <vector>

#include "core/Dynamic.h"
#include "platform/display/Sprite.h"
#include "platform/events/Event.h"

class PmState;
class PostProcess;

class PmGame : public platform::Sprite {
  PM_CLASS(PmGame)
 public:
  // Platform frame rate while the window is unfocused (only with PmG::autoPause).
  int32_t focusLostFramerate = 10;
  // Milliseconds since the game object started, as read at the last frame.
  int32_t ticks = 0;
  bool filtersEnabled = true;
  bool _gameJustStarted = false;
  // Class of the state every game reset creates (a PmState class).
  const pm::ClassInfo* _initialState = nullptr;
  pm::Ref<PmState> _state;
  int32_t _total = 0;
  int32_t _startTime = 0;
  double _accumulator = 0;
  double _elapsedMS = 0;
  double _stepMS = 0;
  double _stepSeconds = 0;
  double _maxAccumulation = 0;
  bool _lostFocus = false;
  std::vector<pm::Dynamic> _filters;
  bool _onFocusFiredOnce = false;
  pm::Ref<platform::Sprite> _inputContainer;
  bool _skipSplash = false;
  bool _startFullscreen = false;
  pm::Ref<PmState> _requestedState;
  bool _resetGame = false;
  pm::Ref<platform::Sprite> postProcessLayer = pm::make<platform::Sprite>();
  std::vector<pm::Ref<PostProcess>> postProcesses;
  // The loop's clock: whole milliseconds from a fixed start (the platform's timer by default).
  std::function<int32_t()> getTimer;
  // The colour of the stage outside the game's frame (24-bit rgb).
  static constexpr uint32_t BAR_COLOR = 0x000000;
  // The stage outside the game's frame, in BAR_COLOR: put just over the game in its parent when
  // the game starts (its parent must stand at the stage's origin), redrawn at every measure of the
  // scale mode.
  pm::Ref<platform::Shape> bars = pm::make<platform::Shape>();

  // Defined where the state and post-process classes are complete.
  PmGame();
  ~PmGame() override;

  // A width or height of 0 is the stage's. The initial state class must be a PmState class
  // (null: PmState itself); any other class is refused with an error.
  void construct(int32_t gameWidth = 0, int32_t gameHeight = 0, const pm::ClassInfo* initialState = nullptr,
                 double zoom = 1.0, int32_t updateFramerate = 60, int32_t drawFramerate = 60, bool skipSplash = false,
                 bool startFullscreen = false);

  // Added-to-stage handler: starts the engine.
  void create(platform::Event& event);
  void onEnterFrame(platform::Event& event);
  void step();
  void update();
  void updateElapsed();
  void updateInput();
  void draw();
  void switchState();
  void resetGame();
  void gameStart();
  void onFocus(platform::Event& event);
  void onFocusLost(platform::Event& event);
  void onResize(platform::Event* event);
  void resizeGame(int32_t width, int32_t height);
  // Draws `bars` for the scale mode's last measure.
  void drawBars();
  int32_t getTicks();
  void setFilters(const std::vector<pm::Dynamic>& filters);

 private:
  platform::ListenerToken _addedToken;
  void onResizeEvent(platform::Event& event) { onResize(&event); }
};
