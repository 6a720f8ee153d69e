#pragma once
// StageButton: one icon button of the stage select's grid. It shows a two-frame icon strip of
// 50 x 30 frames (frame 0 selected, frame 1 not), places itself on a grid of five columns by its
// index (52 pixels apart, rows 32 pixels apart, the first at (31, 37)), reports its index to the
// screen when it becomes selected and starts its stage when jump or start is pressed on it. Index 0
// is the random-stage button, index b >= 1 the stage b - 1 of the screen's stage list. Attack and
// swap do nothing.
#include <cstdint>
#include <string>

#include "core/Callback.h"
#include "game/GlurbInteractable.h"
#include "pebblemint/PmSprite.h"

class StageButton : public GlurbInteractable {
  PM_CLASS(StageButton)
 public:
  using IndexAction = pm::Callback<void(int32_t)>;

  static constexpr int32_t COLUMNS = 5;
  static constexpr int32_t FRAME_WIDTH = 50;
  static constexpr int32_t FRAME_HEIGHT = 30;

  pm::Ref<PmSprite> _baseSprite;
  int32_t _index = 0;
  IndexAction _selectLevel;
  IndexAction _startLevel;

  void construct(int32_t index = 0, const std::string& iconPath = "", IndexAction selectLevel = nullptr,
                 IndexAction startLevel = nullptr);

  void select() override;
  void deselect() override;
  void destroy() override;

  // The grid position of a button index.
  static double columnX(int32_t index) { return 31 + 52 * (index % COLUMNS); }
  static double rowY(int32_t index) { return 37 + 32 * (index / COLUMNS); }
};
