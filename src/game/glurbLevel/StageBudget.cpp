#include "game/glurbLevel/StageBudget.h"

#include "core/Error.h"
#include "game/glurbLevel/StageLimits.h"

int64_t StageBudget::bound(Kind kind) {
  switch (kind) {
    case Kind::FrameEntries:
      return StageLimits::kMaxFrameEntries;
    case Kind::Objects:
      return StageLimits::kMaxStageObjects;
    case Kind::DrawnPixels:
      return StageLimits::kMaxDrawnPixels;
  }
  return 0;
}

void StageBudget::spend(Kind kind, int64_t amount, const std::string& what) {
  static const char* const kWhat[] = {"its frame lists would have", "it would make", "it would draw"};
  static const char* const kUnit[] = {" entries", " objects", " pixels a frame"};
  if (amount <= 0) return;
  const int k = static_cast<int>(kind);
  const int64_t most = bound(kind);
  if (amount > most - _spent[k])
    throw pm::Error(std::string(kWhat[k]) + " " + std::to_string(_spent[k] + amount) + kUnit[k] + " with " + what +
                    ", more than a stage may have (" + std::to_string(most) + ")");
  _spent[k] += amount;
}
