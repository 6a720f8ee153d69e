#include "pebblemint/PmG.h"

#include "pebblemint/PmCamera.h"
#include "pebblemint/math/PmRandom.h"
#include "pebblemint/math/PmRect.h"
#include "pebblemint/system/frontEnds/BitmapFrontEnd.h"
#include "pebblemint/system/frontEnds/DebuggerFrontEnd.h"
#include "pebblemint/system/frontEnds/SignalFrontEnd.h"
#include "pebblemint/util/PmSave.h"

// Static initialisation, in this order (the rectangle pool exists before worldBounds is taken).
double PmG::elapsed = 0;
int PmG::width = 0;
int PmG::height = 0;
pm::Ref<PmCamera> PmG::camera;
PmRect* PmG::worldBounds = PmRect::get(0, 0, 0, 0);
pm::Ref<PmSave> PmG::save = pm::make<PmSave>();
pm::Ref<PmRandom> PmG::random = pm::make<PmRandom>();
pm::Ref<DebuggerFrontEnd> PmG::debugger = pm::make<DebuggerFrontEnd>();
pm::Ref<SignalFrontEnd> PmG::signals = pm::make<SignalFrontEnd>();

// Graphics cache
pm::Ref<BitmapFrontEnd> PmG::bitmap = pm::make<BitmapFrontEnd>();
