#pragma once
// StageBudget: what one stage has built so far, counted as it is built whatever its text says, so
// that a few bytes of text that unfold into far more (a frame list of long runs, a slot machine's
// reels times its pattern, templates holding templates, long texts copied into every instance)
// stop at a bound before they are made: the entries of the frame lists read, the objects made
// (sprites, areas, groups, repeaters, slot machines and each of their reel sprites and prizes,
// particles, template instances, events), the pixels drawn each frame (each object showing a
// graphic counts its frame's pixels, however many others show the same picture) and the bytes of
// text the objects copy from their elements. The bounds are StageLimits'; spending past one raises
// pm::Error naming what brought the stage over it, before that is made.
//
// While a match runs, template instances spend from the same budget and give their share back
// when they are destroyed (`since`, `giveBack`): what a stage holds at any time stays within the
// bounds of what it may build.
#include <cstdint>
#include <optional>
#include <string>

class StageBudget {
 public:
  enum class Kind { FrameEntries, Objects, DrawnPixels, TextBytes };
  static constexpr int kKinds = 4;

  // Spends `amount` (below 2^62) of `kind` for `what` (the element that asks for it). Raises pm::Error
  // ("its frame lists would have N entries with <what>, more than a stage may have (M)") when the
  // total would pass the bound; the total then stays as it was.
  void spend(Kind kind, int64_t amount, const std::string& what);
  // Counts `amount` (below 2^62) of `kind` without a bound (what is judged whole afterwards).
  void count(Kind kind, int64_t amount) {
    if (amount > 0) _spent[static_cast<int>(kind)] += amount;
  }
  int64_t spent(Kind kind) const { return _spent[static_cast<int>(kind)]; }
  static int64_t bound(Kind kind);

  // What was spent since `earlier` (a copy of this budget taken before), kind by kind.
  StageBudget since(const StageBudget& earlier) const;
  // Gives back what `share` holds (as `since` measured it).
  void giveBack(const StageBudget& share);
  // Kind by kind, the larger of this and `other`.
  StageBudget most(const StageBudget& other) const;
  // The fault "…, more than a stage may have (M)" when spending `more` would pass a bound.
  std::optional<std::string> wouldPass(const StageBudget& more, const std::string& what) const;

 private:
  int64_t _spent[kKinds] = {0, 0, 0, 0};
  static std::string fault(int kind, int64_t total, const std::string& what);
};
