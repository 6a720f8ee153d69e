#pragma once
// PmG: the engine's global state, static members only, never instantiated.
//
// It holds the logical game size, the time values of the current step, the focus policy, the
// fixed render method, the world rectangle of overlap queries and one reference to each engine
// front end and input manager. Static initialisation creates the front ends marked below; the
// game object calls init() once from its constructor and reset() inside every game reset.
// Everything here belongs to the main thread.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/Callback.h"
#include "core/Ref.h"
#include "pebblemint/system/PmVersion.h"

class PmBasic;
class PmObject;
class PmRandom;
class PmCamera;
class PmRect;
class PmSave;
class PmGame;
class PmState;
class PmSprite;
class PmKeyboard;
class PmMouse;
class PmTouchManager;
class PmSwipe;
class PmGamepadManager;
class BaseScaleMode;
class PostProcess;
class InputFrontEnd;
class ConsoleFrontEnd;
class LogFrontEnd;
class BitmapLogFrontEnd;
class WatchFrontEnd;
class DebuggerFrontEnd;
class VCRFrontEnd;
class BitmapFrontEnd;
class CameraFrontEnd;
class PluginFrontEnd;
class SoundFrontEnd;
class SignalFrontEnd;
namespace platform {
class Stage;
}

// How sprites reach the screen. The engine always draws through camera quad batches.
enum class PmRenderMethod { BLITTING, DRAW_TILES };

class PmG {
 public:
  PmG() = delete;

  // While true, losing window focus halts the loop until focus returns. reset() sets it again.
  static bool autoPause;
  // True: every step sees the fixed step time; false: one step per frame with the measured time.
  static bool fixedTimestep;
  // Multiplier of the step time.
  static double timeScale;
  // Division count handed to the quad tree by overlap queries.
  static int32_t worldDivisions;
  // The first camera (set by the cameras front end's reset).
  static pm::Ref<PmCamera> camera;
  static const PmVersion VERSION;
  // The running game object.
  static pm::Ref<PmGame> game;
  static int32_t updateFramerate;
  static int32_t drawFramerate;
  static PmRenderMethod renderMethod;
  static bool renderBlit;
  static bool renderTile;
  // Seconds of the current update step, time scale applied.
  static double elapsed;
  // Cap in seconds of a variable step (multiplied by timeScale).
  static double maxElapsed;
  // Logical game size in pixels.
  static int32_t width;
  static int32_t height;
  static pm::Ref<BaseScaleMode> scaleMode;
  // Area covered by overlap queries; taken from the rectangle pool at start-up, kept for the run.
  static PmRect* worldBounds;
  // The engine's save slot, bound to "pebblemint" by init().
  static pm::Ref<PmSave> save;
  // The shared random generator, seeded from the system's random source.
  static pm::Ref<PmRandom> random;
  // Keyboard and mouse
  static pm::Ref<PmMouse> mouse;
  static pm::Ref<PmTouchManager> touches;
  static std::vector<pm::Ref<PmSwipe>> swipes;
  static pm::Ref<PmKeyboard> keys;
  static pm::Ref<PmGamepadManager> gamepads;
  // Front ends
  static pm::Ref<InputFrontEnd> inputs;
  static pm::Ref<ConsoleFrontEnd> console;
  static pm::Ref<LogFrontEnd> log;
  static pm::Ref<BitmapLogFrontEnd> bitmapLog;
  static pm::Ref<WatchFrontEnd> watch;
  static pm::Ref<DebuggerFrontEnd> debugger;
  static pm::Ref<VCRFrontEnd> vcr;
  static pm::Ref<BitmapFrontEnd> bitmap;
  static pm::Ref<CameraFrontEnd> cameras;
  static pm::Ref<PluginFrontEnd> plugins;
  static int32_t initialWidth;
  static int32_t initialHeight;
  static double initialZoom;
  static pm::Ref<SoundFrontEnd> sound;
  static pm::Ref<SignalFrontEnd> signals;

  // Start and reset (called by the game object).
  static void init(PmGame* game, int32_t width, int32_t height, double zoom);
  static void initRenderMethod();
  static void reset();

  // Requests carried out by the game object at the start of its next step.
  static void switchState(const pm::Ref<PmState>& nextState);
  static void resetState();
  static void resetGame();

  // Size, window and frame rates.
  static void resizeGame(int32_t width, int32_t height);
  static void resizeWindow(int32_t width, int32_t height);
  static pm::Ref<BaseScaleMode> set_scaleMode(const pm::Ref<BaseScaleMode>& value);
  static int32_t set_updateFramerate(int32_t value);
  static int32_t set_drawFramerate(int32_t value);
  static bool get_fullscreen();
  static bool set_fullscreen(bool value);
  // The platform stage the game is on (the application's stage when the game is on none).
  static platform::Stage* get_stage();
  static PmState* get_state();
  static bool get_onMobile() { return false; }

  // Overlap and collision queries
  // Tests every object of `first` against every object of `second` (objects or groups, nested
  // groups searched), or the members of `first` against each other when `second` is null or the
  // same as `first`; a null `first` stands for the current state. Only existing objects with
  // collisions on take part, within worldBounds. For each pair whose swept boxes overlap, `process`
  // (when given) decides whether it counts, and `notify` is told of every pair that counts. True
  // when at least one pair counted. Callbacks must not start another query (see PmQuadTree).
  static bool overlap(PmBasic* first = nullptr, PmBasic* second = nullptr,
                      const pm::Callback<void(PmObject*, PmObject*)>& notify = nullptr,
                      const pm::Callback<bool(PmObject*, PmObject*)>& process = nullptr);
  // An overlap query that separates every overlapping pair (PmObject::separate as the process).
  static bool collide(PmBasic* first = nullptr, PmBasic* second = nullptr,
                      const pm::Callback<void(PmObject*, PmObject*)>& notify = nullptr);
  // Whether the two sprites overlap on a pixel whose alpha reaches the tolerance in both
  // (PmCollision::pixelPerfectCheck; fully opaque pixels only by default).
  static bool pixelPerfectOverlap(PmSprite* sprite1, PmSprite* sprite2, int32_t alphaTolerance = 255,
                                  PmCamera* camera = nullptr);

  // Replaces the mouse (see the input list's replace); returns the mouse now in use.
  static pm::Ref<PmMouse> set_mouse(const pm::Ref<PmMouse>& newMouse);

  // Post-process chain of the game object (the game adds none).
  static pm::Ref<PostProcess> addPostProcess(const pm::Ref<PostProcess>& postProcess);
  static void removePostProcess(const pm::Ref<PostProcess>& postProcess);
  static void chainPostProcesses();

  // Opens a web page: a url without an http:// or https:// scheme gets "http://" in front. The
  // platform opens nothing and runs no command (see platform::Lib::getURL).
  static void openURL(std::string url, const std::string& target = "_blank");
  // The url openURL hands to the platform.
  static std::string urlFor(const std::string& url);
};
