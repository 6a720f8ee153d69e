/*
 * Keeps the values shared by the whole engine and passes requests on to the running game. Static
 * initialisation builds the front ends that need no game; init() then stores the game, measures
 * the scale mode and makes the input managers, plugins, VCR and sound. State switches and game
 * resets only write fields of the game object, which acts on them in a later step, while size,
 * scale mode and frame rate calls work at once. Overlap queries borrow one pooled quad tree per
 * call, covering worldBounds.
 */
#include "pebblemint/PmG.h"

#include <algorithm>
#include <cmath>
#include <regex>

#include "core/Numbers.h"
#include "pebblemint/PmCamera.h"
#include "pebblemint/PmGame.h"
#include "pebblemint/PmObject.h"
#include "pebblemint/PmState.h"
#include "pebblemint/effects/postprocess/PostProcess.h"
#include "pebblemint/input/keyboard/PmKeyboard.h"
#include "pebblemint/input/mouse/PmMouse.h"
#include "pebblemint/input/PmSwipe.h"
#include "pebblemint/input/touch/PmTouchManager.h"
#include "pebblemint/input/gamepad/PmGamepadManager.h"
#include "pebblemint/math/PmRandom.h"
#include "pebblemint/math/PmRect.h"
#include "pebblemint/system/PmQuadTree.h"
#include "pebblemint/system/frontEnds/BitmapFrontEnd.h"
#include "pebblemint/system/frontEnds/BitmapLogFrontEnd.h"
#include "pebblemint/system/frontEnds/CameraFrontEnd.h"
#include "pebblemint/system/frontEnds/ConsoleFrontEnd.h"
#include "pebblemint/system/frontEnds/DebuggerFrontEnd.h"
#include "pebblemint/system/frontEnds/InputFrontEnd.h"
#include "pebblemint/system/frontEnds/LogFrontEnd.h"
#include "pebblemint/system/frontEnds/PluginFrontEnd.h"
#include "pebblemint/system/frontEnds/SignalFrontEnd.h"
#include "pebblemint/system/frontEnds/SoundFrontEnd.h"
#include "pebblemint/system/frontEnds/VCRFrontEnd.h"
#include "pebblemint/system/frontEnds/WatchFrontEnd.h"
#include "pebblemint/system/scaleModes/RatioScaleMode.h"
#include "pebblemint/util/PmCollision.h"
#include "pebblemint/util/PmSave.h"
#include "platform/app/Lib.h"
#include "platform/display/Stage.h"

// Static initialisation, in this order (the rectangle pool exists before worldBounds is taken; the
// trace function holds its default before the log front end records it).
bool PmG::autoPause = true;
bool PmG::fixedTimestep = true;
double PmG::timeScale = 1.0;
int32_t PmG::worldDivisions = 6;
pm::Ref<PmCamera> PmG::camera;
const PmVersion PmG::VERSION(4, 3, 0);
pm::Ref<PmGame> PmG::game;
// Both rates stay 0 until the game's constructor calls the setters below, right after init().
int32_t PmG::updateFramerate = 0;
int32_t PmG::drawFramerate = 0;
PmRenderMethod PmG::renderMethod = PmRenderMethod::DRAW_TILES;
bool PmG::renderBlit = false;
bool PmG::renderTile = false;
double PmG::elapsed = 0;
double PmG::maxElapsed = 0.1;
int32_t PmG::width = 0;
int32_t PmG::height = 0;
pm::Ref<BaseScaleMode> PmG::scaleMode = pm::make<RatioScaleMode>(false);
PmRect* PmG::worldBounds = PmRect::get(0, 0, 0, 0);
pm::Ref<PmSave> PmG::save = pm::make<PmSave>();
pm::Ref<PmRandom> PmG::random = pm::make<PmRandom>();
pm::Ref<PmMouse> PmG::mouse;
pm::Ref<PmTouchManager> PmG::touches;
std::vector<pm::Ref<PmSwipe>> PmG::swipes;
pm::Ref<PmKeyboard> PmG::keys;
pm::Ref<PmGamepadManager> PmG::gamepads;
pm::Ref<InputFrontEnd> PmG::inputs = pm::make<InputFrontEnd>();
pm::Ref<ConsoleFrontEnd> PmG::console = pm::make<ConsoleFrontEnd>();
pm::Ref<LogFrontEnd> PmG::log = pm::make<LogFrontEnd>();
pm::Ref<BitmapLogFrontEnd> PmG::bitmapLog = pm::make<BitmapLogFrontEnd>();
pm::Ref<WatchFrontEnd> PmG::watch = pm::make<WatchFrontEnd>();
pm::Ref<DebuggerFrontEnd> PmG::debugger = pm::make<DebuggerFrontEnd>();
// Null until init(), as are the other references declared here without a value and filled there,
// such as keys, plugins and sound; that is why reset() tests sound before using it.
pm::Ref<VCRFrontEnd> PmG::vcr;
pm::Ref<BitmapFrontEnd> PmG::bitmap = pm::make<BitmapFrontEnd>();
pm::Ref<CameraFrontEnd> PmG::cameras = pm::make<CameraFrontEnd>();
pm::Ref<PluginFrontEnd> PmG::plugins;
int32_t PmG::initialWidth = 0;
int32_t PmG::initialHeight = 0;
double PmG::initialZoom = 0;
pm::Ref<SoundFrontEnd> PmG::sound;
pm::Ref<SignalFrontEnd> PmG::signals = pm::make<SignalFrontEnd>();

void PmG::init(PmGame* g, int32_t w, int32_t h, double zoom) {
  game = pm::Ref<PmGame>(g);
  // A negative size is taken by its magnitude: -640 gives a width of 640.
  width = pm::toInt32(std::fabs(static_cast<double>(w)));
  height = pm::toInt32(std::fabs(static_cast<double>(h)));
  initRenderMethod();
  initialZoom = zoom;
  initialWidth = width;
  initialHeight = height;
  PmCamera::defaultZoom = zoom;
  // Needs width and height set above: without a stage the scale mode is measured against the
  // game's own size.
  if (platform::Stage* s = get_stage()) scaleMode->onMeasure(s->stageWidth(), s->stageHeight());
  else scaleMode->onMeasure(width, height);
  keys = inputs->add(pm::make<PmKeyboard>());
  set_mouse(inputs->add(pm::make<PmMouse>(g ? g->_inputContainer : nullptr)));
  touches = inputs->add(pm::make<PmTouchManager>());
  gamepads = inputs->add(pm::make<PmGamepadManager>());
  save->bind("pebblemint");
  plugins = pm::make<PluginFrontEnd>();
  vcr = pm::make<VCRFrontEnd>();
  sound = pm::make<SoundFrontEnd>();
}

// With DRAW_TILES fixed here, renderTile is true and renderBlit false, so PmGame::onResize
// refreshes the bitmaps' context and objects do not default to pixel-perfect positions.
void PmG::initRenderMethod() {
  renderMethod = PmRenderMethod::DRAW_TILES;
  renderBlit = renderMethod == PmRenderMethod::BLITTING;
  renderTile = renderMethod == PmRenderMethod::DRAW_TILES;
  PmObject::defaultPixelPerfectPosition = renderBlit;
}

// Runs inside PmGame::resetGame, after the next state object is made but before its create().
// Settings changed in a state's constructor are therefore overwritten here, while those made in
// create() last. Frame rates, scale mode and signals are left as they are.
void PmG::reset() {
  random->resetInitialSeed();
  bitmap->reset();
  inputs->reset();
  if (sound) sound->destroy(true);
  autoPause = true;
  fixedTimestep = true;
  timeScale = 1.0;
  elapsed = 0;
  maxElapsed = 0.1;
  // A margin of 10 pixels on each side: a 640 by 480 game gets x from -10 to 650 and y from -10 to
  // 490.
  worldBounds->set(-10, -10, width + 20, height + 20);
  worldDivisions = 6;
}

void PmG::switchState(const pm::Ref<PmState>& nextState) {
  if (!game) return;
  PmState* current = game->_state.get();
  // The current state may refuse by returning false from switchTo, and then the earlier request
  // stands. With no current state there is nobody to ask.
  if (!current || current->switchTo(nextState.get())) game->_requestedState = nextState;
}

void PmG::resetState() {
  if (!game || !game->_state) return;
  // A new object of the same class is needed: the game detects a switch by comparing references,
  // so requesting the current object again would change nothing.
  pm::Ref<pm::Object> o = game->_state->getClass().createInstance();
  pm::Ref<PmState> next(dynamic_cast<PmState*>(o.get()));
  if (next) switchState(next);
}

void PmG::resetGame() {
  // Only a flag, so the step in progress finishes with its state intact; PmGame::step acts on it.
  if (game) game->_resetGame = true;
}

void PmG::resizeGame(int32_t w, int32_t h) { scaleMode->onMeasure(w, h); }

void PmG::resizeWindow(int32_t w, int32_t h) {
  platform::Stage* s = get_stage();
  if (!s) return;
  s->resize(w, h);
  // The game follows at once: the frame this step draws has the new size (a resize left for the
  // next frame would show this frame's picture at the old scale in the larger window).
  s->deliverPendingResize();
}

pm::Ref<BaseScaleMode> PmG::set_scaleMode(const pm::Ref<BaseScaleMode>& value) {
  scaleMode = value;
  // The null event is fine because onResize ignores its argument. It measures the new mode and
  // then updates bars, state, cameras and post-processes; a game on no stage skips all that.
  if (game) game->onResize(nullptr);
  return value;
}

int32_t PmG::set_updateFramerate(int32_t value) {
  updateFramerate = value;
  if (game) {
    // A rate of 60 gives steps of about 16.67 ms, kept in seconds as well for updateElapsed.
    game->_stepMS = std::fabs(1000.0 / value);
    game->_stepSeconds = game->_stepMS / 1000;
    // The accumulation cap must never be below one step, or the loop in onEnterFrame could not
    // gather enough time to run any.
    if (game->_stepMS > game->_maxAccumulation) game->_maxAccumulation = game->_stepMS;
  }
  return value;
}

int32_t PmG::set_drawFramerate(int32_t value) {
  drawFramerate = pm::toInt32(std::fabs(static_cast<double>(value)));
  if (game) {
    if (platform::Stage* s = game->stage()) s->frameRate = drawFramerate;
    // Just under two frames' worth of time: 60 gives 2000 / 60 - 1, about 32.3 ms, and 30 gives
    // about 65.7 ms. With 16.67 ms steps that allows at most one step a frame at 60 and three at
    // 30.
    game->_maxAccumulation = 2000.0 / drawFramerate - 1;
    if (game->_maxAccumulation < game->_stepMS) game->_maxAccumulation = game->_stepMS;
  }
  return value;
}

bool PmG::get_fullscreen() {
  platform::Stage* s = get_stage();
  return s && s->displayState() != platform::StageDisplayState::NORMAL;
}

bool PmG::set_fullscreen(bool value) {
  if (platform::Stage* s = get_stage()) {
    s->setDisplayState(value ? platform::StageDisplayState::FULL_SCREEN : platform::StageDisplayState::NORMAL);
    s->deliverPendingResize();  // as resizeWindow: this step's frame is drawn at the new size
  }
  return value;
}

platform::Stage* PmG::get_stage() {
  if (game && game->stage()) return game->stage();
  return platform::Lib::stage();
}

PmState* PmG::get_state() { return game ? game->_state.get() : nullptr; }

// Overlap and collision queries
bool PmG::overlap(PmBasic* first, PmBasic* second, const pm::Callback<void(PmObject*, PmObject*)>& notify,
                  const pm::Callback<bool(PmObject*, PmObject*)>& process) {
  if (!first) first = get_state();
  // A group against itself becomes the single-group query, which tests its members against each
  // other.
  if (second == first) second = nullptr;
  // Copied for each query, so a change of worldDivisions counts from the next one.
  PmQuadTree::divisions = worldDivisions;
  PmQuadTree* tree =
      PmQuadTree::recycle(worldBounds->x, worldBounds->y, worldBounds->width, worldBounds->height, nullptr);
  // The tree goes back to its pool even when a callback raises an error.
  struct Release {
    PmQuadTree* tree;
    ~Release() { tree->destroy(); }
  } release{tree};
  tree->load(first, second, notify, process);
  // The result is computed before release goes out of scope, so the tree is still whole while
  // execute() runs.
  return tree->execute();
}

bool PmG::collide(PmBasic* first, PmBasic* second, const pm::Callback<void(PmObject*, PmObject*)>& notify) {
  // Built on the first call and shared by all later ones.
  static const pm::Callback<bool(PmObject*, PmObject*)> separate(&PmObject::separate);
  return overlap(first, second, notify, separate);
}

bool PmG::pixelPerfectOverlap(PmSprite* sprite1, PmSprite* sprite2, int32_t alphaTolerance, PmCamera* camera) {
  return PmCollision::pixelPerfectCheck(sprite1, sprite2, alphaTolerance, camera);
}

pm::Ref<PmMouse> PmG::set_mouse(const pm::Ref<PmMouse>& newMouse) {
  if (!mouse) {
    mouse = inputs->add(newMouse);
    return mouse;
  }
  // This reference keeps the old mouse alive after the field is overwritten, until destroy() has
  // run. If the input list refuses the replacement, the old mouse stays in use and is returned.
  pm::Ref<PmMouse> old = mouse;
  if (inputs->replace(old, newMouse)) {
    mouse = newMouse;
    old->destroy();
    return newMouse;
  }
  return old;
}

pm::Ref<PostProcess> PmG::addPostProcess(const pm::Ref<PostProcess>& postProcess) {
  if (!game || !postProcess) return postProcess;
  auto& list = game->postProcesses;
  // Links the former last effect to the new one; the game updates and captures only the first in
  // the list, so the order of adding is the order of the chain.
  if (!list.empty()) list.back()->set_to(postProcess);
  game->postProcessLayer->addChild(*postProcess);
  list.push_back(postProcess);
  return postProcess;
}

void PmG::removePostProcess(const pm::Ref<PostProcess>& postProcess) {
  if (!game || !postProcess) return;
  auto& list = game->postProcesses;
  auto it = std::find_if(list.begin(), list.end(), [&](const pm::Ref<PostProcess>& p) { return p == postProcess; });
  if (it == list.end()) return;
  list.erase(it);
  // Closes the gap before the removed effect is unlinked: with A, B, C in the list, removing B
  // leaves A leading to C and C to nothing.
  chainPostProcesses();
  postProcess->set_to(nullptr);
  if (postProcess->parent() == game->postProcessLayer.get()) game->postProcessLayer->removeChild(*postProcess);
}

void PmG::chainPostProcesses() {
  if (!game) return;
  auto& list = game->postProcesses;
  for (size_t i = 0; i < list.size(); ++i) list[i]->set_to(i + 1 < list.size() ? list[i + 1] : nullptr);
}

std::string PmG::urlFor(const std::string& url) {
  // Compiled once. The pattern is anchored at the start, so a scheme further along, as in a query
  // parameter, does not count.
  static const std::regex scheme("^https?://");
  return std::regex_search(url, scheme) ? url : "http://" + url;
}

void PmG::openURL(std::string url, const std::string& target) { platform::Lib::getURL(urlFor(url), target); }
