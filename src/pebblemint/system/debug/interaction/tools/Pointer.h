#pragma once
// Pointer: the selection tool. A press starts a rubber band at the hot spot and the release ends
// it: the sprites of the running state (and its substates) under the band replace the selection;
// with Control held each of them is toggled in or out of it instead. A click is a band of no size
// (it finds the sprites that strictly contain the point); a click on nothing clears the selection
// unless Control is held or the band was cancelled (the mover does that when Shift-dragging).
#include <vector>

#include "pebblemint/PmBasic.h"
#include "pebblemint/system/debug/interaction/tools/Tool.h"
#include "platform/geom/Point.h"
#include "platform/geom/Rectangle.h"

class Pointer : public Tool {
  PM_CLASS(Pointer)
 public:
  platform::Point _selectionStartPoint;
  platform::Point _selectionEndPoint;
  bool _selectionHappening = false;
  bool _selectionCancelled = false;
  // The band with a non-negative size, in world coordinates.
  platform::Rectangle _selectionArea;
  // What the last finished band found, top-most first.
  std::vector<pm::Ref<PmBasic>> _itemsInSelectionArea;

  Tool* init(Interaction* brain) override;
  void update() override;
  void draw() override;
  void destroy() override;

  void calculateSelectionArea();
  void startSelection();
  void stopSelection(bool findItems = true);
  void cancelSelection();
  void handleItemAddition(const std::vector<pm::Ref<PmBasic>>& items);
  // The console shows no selection: nothing to do.
  void updateConsoleSelection() {}
};
