#include "game/glurbLevel/StageRunBudget.h"

#include <algorithm>

#include "core/Error.h"
#include "core/Trace.h"
#include "game/glurbLevel/GlurbLevel.h"
#include "game/glurbLevel/StageLimits.h"
#include "game/glurbLevel/StageTrace.h"
#include "pebblemint/util/PmTimer.h"

int64_t StageRunBudget::_frameWork = 0;
int64_t StageRunBudget::_mostFrameWork = 0;
bool StageRunBudget::_traced[4] = {false, false, false, false};
std::shared_ptr<int64_t> StageRunBudget::_pending = std::make_shared<int64_t>(0);

void StageRunBudget::beginStage() {
  StageTrace::endStage();
  _frameWork = 0;
  _mostFrameWork = 0;
  for (bool& t : _traced) t = false;
}

void StageRunBudget::beginFrame() { _frameWork = 0; }

void StageRunBudget::traceCut(const std::string& fault, Cut bound) {
  bool& traced = _traced[static_cast<int>(bound)];
  if (traced) return;
  traced = true;
  PM_TRACE("Stage events cut: " + fault);
}

bool StageRunBudget::work(int64_t amount, const char* what) {
  if (amount <= 0) return true;
  if (amount > StageLimits::kMaxFrameWork - _frameWork) {
    const std::string fault = "its events would do more than " + std::to_string(StageLimits::kMaxFrameWork) +
                              " things in one frame with " + what;
    if (GlurbLevel::offline) throw pm::Error(fault);
    // The frame's work is used up: nothing more this frame.
    _frameWork = StageLimits::kMaxFrameWork;
    traceCut(fault + " (the rest of such a frame is left undone)", Cut::Work);
    return false;
  }
  _frameWork += amount;
  _mostFrameWork = std::max(_mostFrameWork, _frameWork);
  return true;
}

bool StageRunBudget::startDelay(double seconds, const PmTimer::Listener& completion, const char* what) {
  if (!work(1, what)) return false;
  auto token = delayToken();
  if (!token) return false;
  // Only the manager holds the timer: nothing but the state switch cancels it (the object whose
  // event started it may be destroyed meanwhile). Once it has run, the manager lets it go, and
  // with it its completion and what that holds (the token, which counts the delay done; the owner
  // a delay keeps).
  pm::make<PmTimer>()->start(seconds, PmTimer::Listener([completion, token](PmTimer* t) { completion(t); }),
                             1);
  return true;
}

std::shared_ptr<void> StageRunBudget::delayToken() {
  if (*_pending >= StageLimits::kMaxPendingDelays) {
    const std::string fault = "its events would have more than " + std::to_string(StageLimits::kMaxPendingDelays) +
                              " delays waiting at once";
    if (GlurbLevel::offline) throw pm::Error(fault);
    traceCut(fault + " (no more start until some have run)", Cut::Delays);
    return nullptr;
  }
  ++*_pending;
  std::weak_ptr<int64_t> count = _pending;
  // The token points at the count (never freed through it); its release counts the delay done.
  return std::shared_ptr<void>(static_cast<void*>(_pending.get()), [count](void*) {
    if (auto c = count.lock()) --*c;
  });
}
