#include "pebblemint/PmG.h"

#include "pebblemint/PmCamera.h"
#include "pebblemint/PmObject.h"
#include "pebblemint/PmGame.h"
#include "pebblemint/input/PmSwipe.h"
#include "pebblemint/input/keyboard/PmKeyboard.h"
#include "pebblemint/input/mouse/PmMouse.h"
#include "pebblemint/input/touch/PmTouchManager.h"
#include "pebblemint/math/PmRandom.h"
#include "pebblemint/math/PmRect.h"
#include "pebblemint/system/PmQuadTree.h"
#include "pebblemint/system/frontEnds/DebuggerFrontEnd.h"
#include "pebblemint/system/frontEnds/SignalFrontEnd.h"
#include "pebblemint/system/scaleModes/BaseScaleMode.h"
#include "pebblemint/util/PmSave.h"

// Static initialisation, in this order (the rectangle pool exists before worldBounds is taken).
double PmG::elapsed = 0;
int PmG::width = 0;
int PmG::height = 0;
pm::Ref<PmCamera> PmG::camera;
PmRect* PmG::worldBounds = PmRect::get(0, 0, 0, 0);
pm::Ref<PmSave> PmG::save = pm::make<PmSave>();
pm::Ref<PmRandom> PmG::random = pm::make<PmRandom>();
pm::Ref<PmMouse> PmG::mouse;
// Keyboard, mouse and touch
pm::Ref<PmKeyboard> PmG::keys;
pm::Ref<PmTouchManager> PmG::touches;
std::vector<pm::Ref<PmSwipe>> PmG::swipes;
// Game object and scale mode, as far as the input managers read them
pm::Ref<PmGame> PmG::game;
pm::Ref<BaseScaleMode> PmG::scaleMode = pm::make<BaseScaleMode>();
pm::Ref<DebuggerFrontEnd> PmG::debugger = pm::make<DebuggerFrontEnd>();
pm::Ref<SignalFrontEnd> PmG::signals = pm::make<SignalFrontEnd>();

// Overlap and collision queries
int PmG::worldDivisions = 6;

bool PmG::overlap(PmBasic* first, PmBasic* second, const pm::Callback<void(PmObject*, PmObject*)>& notify,
                  const pm::Callback<bool(PmObject*, PmObject*)>& process) {
  // TODO(engine core): a null first argument stands for the current state once PmG has one.
  if (second == first) second = nullptr;
  PmQuadTree::divisions = worldDivisions;
  PmQuadTree* tree =
      PmQuadTree::recycle(worldBounds->x, worldBounds->y, worldBounds->width, worldBounds->height, nullptr);
  // The tree goes back to its pool even when a callback raises an error.
  struct Release {
    PmQuadTree* tree;
    ~Release() { tree->destroy(); }
  } release{tree};
  tree->load(first, second, notify, process);
  return tree->execute();
}

bool PmG::collide(PmBasic* first, PmBasic* second, const pm::Callback<void(PmObject*, PmObject*)>& notify) {
  static const pm::Callback<bool(PmObject*, PmObject*)> separate(&PmObject::separate);
  return overlap(first, second, notify, separate);
}
