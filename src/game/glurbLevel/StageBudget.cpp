/*
 * Keeps a running total for each kind and compares it with a fixed bound before spending. When a
 * bound would be passed, spend raises the text made by fault, while wouldPass returns it and
 * changes nothing. The methods since, giveBack and most work on whole budgets, kind by kind,
 * without looking at the bounds.
 */
#include "game/glurbLevel/StageBudget.h"

#include <algorithm>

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
    case Kind::TextBytes:
      return StageLimits::kMaxCopiedTextBytes;
  }
  return 0;
}

std::string StageBudget::fault(int k, int64_t total, const std::string& what) {
  // Both tables are indexed by Kind, so their order must follow the enum.
  static const char* const kWhat[] = {"its frame lists would have", "it would make", "it would draw",
                                      "it would copy"};
  static const char* const kUnit[] = {" entries", " objects", " pixels a frame", " bytes of text"};
  return std::string(kWhat[k]) + " " + std::to_string(total) + kUnit[k] + " with " + what +
         ", more than a stage may have (" + std::to_string(bound(static_cast<Kind>(k))) + ")";
}

void StageBudget::spend(Kind kind, int64_t amount, const std::string& what) {
  // Zero and negative amounts are ignored, so a total goes down only through giveBack.
  if (amount <= 0) return;
  const int k = static_cast<int>(kind);
  // Compares with the room left, so the test needs no sum that could overflow: with 4000 of 4096
  // objects spent, 96 more fit and 97 raise.
  if (amount > bound(kind) - _spent[k]) throw pm::Error(fault(k, _spent[k] + amount, what));
  _spent[k] += amount;
}

StageBudget StageBudget::since(const StageBudget& earlier) const {
  StageBudget d;
  for (int k = 0; k < kKinds; ++k) d._spent[k] = _spent[k] - earlier._spent[k];
  return d;
}

void StageBudget::giveBack(const StageBudget& share) {
  for (int k = 0; k < kKinds; ++k) _spent[k] -= share._spent[k];
}

StageBudget StageBudget::most(const StageBudget& other) const {
  StageBudget m;
  for (int k = 0; k < kKinds; ++k) m._spent[k] = std::max(_spent[k], other._spent[k]);
  return m;
}

std::optional<std::string> StageBudget::wouldPass(const StageBudget& more, const std::string& what) const {
  // A kind that `more` does not use is skipped, so a total that count has already taken over its
  // bound raises no fault here.
  for (int k = 0; k < kKinds; ++k)
    if (more._spent[k] > 0 && more._spent[k] > bound(static_cast<Kind>(k)) - _spent[k])
      return fault(k, _spent[k] + more._spent[k], what);
  return std::nullopt;
}
