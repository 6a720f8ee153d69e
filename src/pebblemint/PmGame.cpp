/*
 * Runs the main loop and carries the game from one state to the next. The constructor checks the
 * initial state class and sets up PmG; being added to the stage triggers create(), which makes the
 * first state and only then listens for frames. Each frame event measures time, runs zero or more
 * steps (pending reset, pending switch, update) and draws once. _requestedState is the link
 * between requests and the loop: PmG or resetGame() writes it, and switchState() makes it current.
 */
#include "pebblemint/PmGame.h"

#include <algorithm>

#include "core/Error.h"
#include "core/Property.h"
#include "pebblemint/PmG.h"
#include "pebblemint/PmCamera.h"
#include "pebblemint/PmState.h"
#include "pebblemint/PmSubState.h"
#include "pebblemint/input/PmSwipe.h"
#include "pebblemint/math/PmPoint.h"
#include "pebblemint/effects/postprocess/PostProcess.h"
#include "pebblemint/graphics/tile/PmTilesheet.h"
#include "pebblemint/system/PmSplash.h"
#include "pebblemint/system/frontEnds/BitmapFrontEnd.h"
#include "pebblemint/system/frontEnds/CameraFrontEnd.h"
#include "pebblemint/system/frontEnds/InputFrontEnd.h"
#include "pebblemint/system/frontEnds/PluginFrontEnd.h"
#include "pebblemint/system/frontEnds/SignalFrontEnd.h"
#include "pebblemint/system/frontEnds/SoundFrontEnd.h"
#include "pebblemint/system/frontEnds/VCRFrontEnd.h"
#include "pebblemint/system/scaleModes/BaseScaleMode.h"
#include "pebblemint/util/PmArrayUtil.h"
#include "platform/app/Lib.h"
#include "platform/assets/Assets.h"
#include "platform/display/Stage.h"
#include "platform/system/Allocator.h"

using platform::Event;

PM_CLASS_DEF(PmGame, platform::Sprite, "pebblemint.PmGame", PM_FIELD(focusLostFramerate), PM_FIELD(ticks),
             PM_FIELD(filtersEnabled))

PmGame::PmGame() = default;
PmGame::~PmGame() = default;

void PmGame::construct(int32_t gameWidth, int32_t gameHeight, const pm::ClassInfo* initialState, double zoom,
                       int32_t updateFramerate, int32_t drawFramerate, bool skipSplash, bool startFullscreen) {
  // Both checks come before PmG::init, so a bad class raises its error before the global state
  // refers to this game.
  if (initialState && !initialState->isSubclassOf(PmState::staticClass()))
    throw pm::Error("The initial state class " + initialState->fullName() + " is not a state class");
  if (initialState && !initialState->canCreate())
    throw pm::Error("The initial state class " + initialState->fullName() + " cannot be created without arguments");
  getTimer = [] { return platform::Lib::getTimer(); };
  platform::Sprite::construct();
  _startFullscreen = startFullscreen;
  _inputContainer = pm::make<platform::Sprite>();
  // Zero means "take it from the stage", separately for each dimension; without a stage it remains
  // zero.
  if (gameWidth == 0 || gameHeight == 0) {
    platform::Stage* stage = PmG::get_stage();
    if (gameWidth == 0 && stage) gameWidth = stage->stageWidth();
    if (gameHeight == 0 && stage) gameHeight = stage->stageHeight();
  }
  PmG::init(this, gameWidth, gameHeight, zoom);
  // Must follow PmG::init: the setters write the step length and accumulation cap through
  // PmG::game.
  PmG::set_updateFramerate(updateFramerate);
  PmG::set_drawFramerate(drawFramerate);
  // Starts with one full step in hand, so the first frame in fixed mode updates before it draws.
  // Needs _stepMS from the setter above.
  _accumulator = _stepMS;
  _skipSplash = skipSplash;
  _initialState = initialState ? initialState : &PmState::staticClass();
  _addedToken = addEventListener(Event::ADDED_TO_STAGE, pm::bind(this, &PmGame::create));
}

void PmGame::create(Event&) {
  platform::Stage* s = stage();
  if (!s) return;
  // Setup must happen once, even if the game is later taken off the stage and added again.
  removeEventListener(Event::ADDED_TO_STAGE, _addedToken);
  _startTime = getTimer();
  _total = getTicks();
  PmG::set_fullscreen(_startFullscreen);
  s->scaleMode = platform::StageScaleMode::NO_SCALE;
  s->align = platform::StageAlign::TOP_LEFT;
  // Set here because the game was on no stage when the constructor called set_drawFramerate.
  s->frameRate = PmG::drawFramerate;
  // The bars go just over the game, beside it in its parent (the game's own children stay its
  // cameras, input container and post-process layer): a camera larger than the frame (a match's,
  // with room for shakes) draws past the frame, and the bars cover that.
  if (platform::DisplayObjectContainer* holder = parent())
    holder->addChildAt(*bars, holder->getChildIndex(*this) + 1);
  addChild(*_inputContainer);
  addChild(*postProcessLayer);
  s->addEventListener(platform::FocusEvent::FOCUS_OUT, pm::bind(this, &PmGame::onFocusLost));
  s->addEventListener(platform::FocusEvent::FOCUS_IN, pm::bind(this, &PmGame::onFocus));
  resetGame();
  // Called directly because update() returns at once while there is no current state, so the first
  // switch could not happen there.
  switchState();
  s->addEventListener(Event::ENTER_FRAME, pm::bind(this, &PmGame::onEnterFrame));
  s->addEventListener(Event::RESIZE, pm::bind(this, &PmGame::onResizeEvent));
  // The resize listener was not yet registered when full screen was set above, so the current
  // stage size is applied by hand.
  resizeGame(s->stageWidth(), s->stageHeight());
  platform::Assets::events().addEventListener(Event::CHANGE, [](Event& e) {
    if (PmG::bitmap) PmG::bitmap->onAssetsReload(e);
  });
}

void PmGame::onEnterFrame(Event&) {
  // Keeps the game object alive to the end of the handler, whatever the callbacks release.
  auto guard = pm::self(this);
  ticks = getTimer() - _startTime;
  _elapsedMS = ticks - _total;
  // Updated before the early returns below, so time spent paused or without focus is not made up
  // in one jump afterwards.
  _total = ticks;
  if (_lostFocus && PmG::autoPause) return;
  if (PmG::vcr && PmG::vcr->paused) {
    if (PmG::vcr->stepRequested) PmG::vcr->stepRequested = false;
    else if (_state == _requestedState) return;
  }
  if (PmG::fixedTimestep) {
    // Time above the cap is dropped, so after a long frame the game slows down instead of catching
    // up. With 60 for both rates and an empty accumulator, a 100 ms frame is cut to 32.3 ms: one
    // step runs and about 15.7 ms carry over.
    _accumulator = std::min(_accumulator + _elapsedMS, _maxAccumulation);
    while (_accumulator >= _stepMS) {
      step();
      _accumulator -= _stepMS;
    }
  } else {
    step();
  }
  draw();
}

void PmGame::step() {
  if (_resetGame) {
    // Runs before update(), which then finds a new _requestedState and switches within the same
    // step.
    resetGame();
    _resetGame = false;
  }
  update();
}

void PmGame::update() {
  // An inactive or non-existent state holds the whole step, including a waiting switch.
  if (!_state || !_state->active || !_state->exists) return;
  if (_state != _requestedState) switchState();
  updateElapsed();
  PmG::signals->preUpdate->dispatch();
  updateInput();
  if (!postProcesses.empty() && postProcesses[0]) postProcesses[0]->update(PmG::elapsed);
  PmG::sound->update(PmG::elapsed);
  PmG::plugins->update(PmG::elapsed);
  // The local reference keeps the state alive through its own update.
  pm::Ref<PmState> state = _state;
  state->tryUpdate(PmG::elapsed);
  PmG::cameras->update(PmG::elapsed);
  PmG::signals->postUpdate->dispatch();
  // Swipes last until the end of one step, so a second step in the same frame does not see them
  // again.
  PmG::swipes.clear();
  // Copied from _filters each step, so switching filtersEnabled off and on loses nothing, and a
  // setFilters() call shows after the next step.
  if (filtersEnabled) filters = _filters;
  else filters.clear();
}

void PmGame::updateElapsed() {
  if (PmG::fixedTimestep) {
    PmG::elapsed = PmG::timeScale * _stepSeconds;
  } else {
    PmG::elapsed = _elapsedMS / 1000 * PmG::timeScale;
    double cap = PmG::timeScale * PmG::maxElapsed;
    // The cap scales too: a 250 ms frame at timeScale 0.5 gives 0.125 s, cut to 0.5 * 0.1 = 0.05
    // s.
    if (PmG::elapsed > cap) PmG::elapsed = cap;
  }
}

void PmGame::updateInput() { PmG::inputs->update(); }

void PmGame::draw() {
  if (!_state || !_state->visible || !_state->exists) return;
  pm::Ref<PmState> state = _state;
  PmG::signals->preDraw->dispatch();
  // Restarted here so the count covers a single frame.
  PmTilesheet::DRAWCALLS_ = 0;
  if (!postProcesses.empty() && postProcesses[0]) postProcesses[0]->capture();
  // The state and plugins draw between lock() and render(), which puts out what the cameras
  // gathered; keep this order.
  PmG::cameras->lock();
  PmG::plugins->draw();
  state->draw();
  PmG::cameras->render();
  PmG::cameras->unlock();
  PmG::signals->postDraw->dispatch();
}

void PmGame::switchState() {
  auto guard = pm::self(this);
  PmG::cameras->reset();
  PmG::inputs->onStateSwitch();
  PmG::sound->destroy(false);
  PmG::signals->stateSwitched->dispatch();
  if (_state) {
    pm::Ref<PmState> old = _state;
    // The old state goes before the bitmap cache is cleared, and the new one is created only after
    // that, so the two screens' graphics need not be in memory together.
    old->destroy();
  }
  PmG::bitmap->clearCache();
  // What the old screen freed goes back to the system, not only to the heap.
  platform::Allocator::releaseFreePages();
  _state = _requestedState;
  PmG::signals->preStateCreate->dispatch(_state.get());
  if (_state) _state->create();
  // Comes after create(), so listeners of gameStarted find a finished state.
  if (_gameJustStarted) gameStart();
}

void PmGame::resetGame() {
  PmG::signals->preGameReset->dispatch();
  // The first reset without _skipSplash requests the splash and stores the initial class in
  // PmSplash::nextState. When a reset finds that field set, it creates the initial state but does
  // not announce a game start.
  if (_skipSplash || PmSplash::nextState) {
    _requestedState = pm::Ref<PmState>(dynamic_cast<PmState*>(_initialState->createInstance().get()));
    if (!PmSplash::nextState) _gameJustStarted = true;
  } else {
    PmSplash::nextState = _initialState;
    _requestedState = pm::Ref<PmState>(pm::make<PmSplash>());
    _skipSplash = true;
  }
  PmG::reset();
  PmG::signals->postGameReset->dispatch();
}

void PmGame::gameStart() {
  PmG::signals->gameStarted->dispatch();
  _gameJustStarted = false;
}

void PmGame::onFocusLost(Event&) {
  // Recorded even when autoPause is off; the signal and the state hear of the loss either way, and
  // only the slower frame rate, sound and input handling depend on autoPause.
  _lostFocus = true;
  PmG::signals->focusLost->dispatch();
  if (_state) _state->onFocusLost();
  if (!PmG::autoPause) return;
  if (platform::Stage* s = stage()) s->frameRate = focusLostFramerate;
  PmG::sound->onFocusLost();
  PmG::inputs->onFocusLost();
}

void PmGame::onFocus(Event&) {
  if (!_onFocusFiredOnce) {
    _onFocusFiredOnce = true;
    return;
  }
  _lostFocus = false;
  PmG::signals->focusGained->dispatch();
  if (_state) _state->onFocus();
  if (!PmG::autoPause) return;
  if (platform::Stage* s = stage()) s->frameRate = PmG::drawFramerate;
  PmG::sound->onFocus();
  PmG::inputs->onFocus();
}

void PmGame::onResize(Event*) {
  platform::Stage* s = stage();
  if (!s) return;
  int32_t width = s->stageWidth(), height = s->stageHeight();
  if (PmG::renderTile) PmG::bitmap->onContext();
  resizeGame(width, height);
}

void PmGame::resizeGame(int32_t width, int32_t height) {
  // Must come first: the bars read the offset and sizes measured here.
  PmG::scaleMode->onMeasure(width, height);
  drawBars();
  if (_state) _state->onResize(width, height);
  PmG::cameras->resize();
  PmG::signals->gameResized->dispatch(width, height);
  for (size_t i = 0; i < postProcesses.size(); ++i)
    if (postProcesses[i]) postProcesses[i]->rebuild();
}

void PmGame::drawBars() {
  platform::Graphics& g = bars->graphics;
  g.clear();
  const BaseScaleMode* mode = PmG::scaleMode.get();
  if (!mode || !mode->deviceSize) return;
  // Placed as the game is: the frame is (0, 0) to the game size, the stage starts at minus the
  // offset. Four rectangles (above, below, left, right), each drawn as one fill.
  bars->x = mode->offset->x;
  bars->y = mode->offset->y;
  const double gw = mode->gameSize->x, gh = mode->gameSize->y;
  const double left = -mode->offset->x, top = -mode->offset->y;
  const double right = left + mode->deviceSize->x, bottom = top + mode->deviceSize->y;
  // Empty or inverted rectangles are skipped, so a side without a gap draws nothing.
  auto bar = [&g](double x0, double y0, double x1, double y1) {
    if (x1 <= x0 || y1 <= y0) return;
    g.beginFill(BAR_COLOR);
    g.drawRect(x0, y0, x1 - x0, y1 - y0);
    g.endFill();
  };
  // Example: an 800 by 600 frame at offset (100, 0) on a 1000 by 600 stage gives left -100, right
  // 900, top 0 and bottom 600. The bars above and below have no height; the side bars cover x from
  // -100 to 0 and from 800 to 900.
  bar(left, top, right, std::min(0.0, bottom));
  bar(left, std::max(gh, top), right, bottom);
  // The side bars stop at the frame's top and bottom, since the first two already span the full
  // stage width.
  bar(left, std::max(0.0, top), std::min(0.0, right), std::min(gh, bottom));
  bar(std::max(gw, left), std::max(0.0, top), right, std::min(gh, bottom));
}

// Milliseconds since create() set _startTime.
int32_t PmGame::getTicks() { return getTimer() - _startTime; }

void PmGame::setFilters(const std::vector<pm::Dynamic>& filters) { _filters = filters; }
