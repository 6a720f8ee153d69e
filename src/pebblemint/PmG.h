#pragma once
// PmG: the engine's global state, static members only.
//
// This is the part of the global state that the engine foundations use; the rest (game object,
// inputs, sound, graphics cache, cameras front end, state switching) belongs to the engine core
// and is added here by it.
#include <memory>
#include <vector>

#include "core/Ref.h"

class PmRandom;
class PmCamera;
class PmRect;
class PmSave;
class DebuggerFrontEnd;
class SignalFrontEnd;
class BitmapFrontEnd;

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
  static pm::Ref<DebuggerFrontEnd> debugger;
  static pm::Ref<SignalFrontEnd> signals;

  // Graphics cache
  static pm::Ref<BitmapFrontEnd> bitmap;
};
