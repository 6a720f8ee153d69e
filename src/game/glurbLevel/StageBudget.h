#pragma once
// StageBudget: what one stage has built so far, counted as it is built whatever its text says, so
// that a few bytes of text that unfold into far more (a frame list of long runs, a slot machine's
// reels times its pattern, templates holding templates) stop at a bound before they are made: the
// entries of the frame lists read, the objects made (sprites, areas, groups, repeaters, slot
// machines and each of their reel sprites, particles, template instances, events) and the pixels
// drawn each frame (each object showing a graphic counts its frame's pixels, however many others
// show the same picture). The bounds are StageLimits'; spending past one raises pm::Error naming
// what brought the stage over it, before that is made.
#include <cstdint>
#include <string>

class StageBudget {
 public:
  enum class Kind { FrameEntries, Objects, DrawnPixels };

  // Spends `amount` (below 2^62) of `kind` for `what` (the element that asks for it). Raises pm::Error
  // ("its frame lists would have N entries with <what>, more than a stage may have (M)") when the
  // total would pass the bound; the total then stays as it was.
  void spend(Kind kind, int64_t amount, const std::string& what);
  int64_t spent(Kind kind) const { return _spent[static_cast<int>(kind)]; }
  static int64_t bound(Kind kind);

 private:
  int64_t _spent[3] = {0, 0, 0};
};
