#pragma once
// PmG: the engine's global state, static members only.
//
// This is the part of the global state that the engine foundations use; the rest (game object,
// inputs, sound, graphics cache, cameras front end, state switching) belongs to the engine core
// and is added here by it.
#include <memory>
#include <vector>

#include "core/Callback.h"
#include "core/Ref.h"

class PmRandom;
class PmBasic;
class PmObject;
class PmCamera;
class PmRect;
class PmSave;
class PmMouse;
class PmKeyboard;
class PmTouchManager;
class PmSwipe;
class PmGame;
class BaseScaleMode;
class DebuggerFrontEnd;
class SignalFrontEnd;

class PmG {
 public:
  PmG() = delete;

  // Seconds of the current update step, time scale applied.
  static double elapsed;
  // Logical game size in pixels.
  static int width;
  static int height;
  // The first camera (null until the cameras front end sets it).
  static pm::Ref<PmCamera> camera;
  // Area covered by overlap queries; taken from the rectangle pool at start-up.
  static PmRect* worldBounds;
  // The engine's save slot, unbound until the engine starts and binds it to "pebblemint".
  static pm::Ref<PmSave> save;
  // The shared random generator, seeded from the system's random source.
  static pm::Ref<PmRandom> random;
  // The mouse (null until the input managers are set up).
  static pm::Ref<PmMouse> mouse;
  // Keyboard, mouse and touch
  static pm::Ref<PmKeyboard> keys;
  static pm::Ref<PmTouchManager> touches;
  // Every press of a mouse button or touch released in this step (emptied after every step).
  static std::vector<pm::Ref<PmSwipe>> swipes;
  // Game object and scale mode, as far as the input managers read them
  static pm::Ref<PmGame> game;
  static pm::Ref<BaseScaleMode> scaleMode;
  static pm::Ref<DebuggerFrontEnd> debugger;
  static pm::Ref<SignalFrontEnd> signals;

  // Overlap and collision queries
  // Copied into the quad tree's division count by every overlap query (6; the reset sets 6 again).
  static int worldDivisions;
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
};
