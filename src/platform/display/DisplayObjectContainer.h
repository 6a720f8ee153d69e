#pragma once
// DisplayObjectContainer: a display object with an ordered list of children (drawn in list
// order, later ones above).
//
// Adding an object that has a parent moves it (re-adding to the same parent moves it to the
// top). When an added subtree reaches the stage, every object of it receives ADDED_TO_STAGE
// synchronously (parents first), with stage() already set; removal sends REMOVED_FROM_STAGE.
// A child index out of range, removing or indexing an object that is not a child, and adding an
// object to itself or to one of its descendants raise a pm::Error.
#include <vector>

#include "platform/display/DisplayObject.h"

namespace platform {

class DisplayObjectContainer : public DisplayObject {
  PM_CLASS(DisplayObjectContainer)
 public:
  // When false, the children are never mouse targets: their area counts as this object's.
  bool mouseChildren = true;

  DisplayObject& addChild(DisplayObject& child);
  DisplayObject& addChildAt(DisplayObject& child, int index);
  DisplayObject& removeChild(DisplayObject& child);
  pm::Ref<DisplayObject> removeChildAt(int index);
  void removeChildren();
  DisplayObject& getChildAt(int index) const;
  int getChildIndex(const DisplayObject& child) const;
  void setChildIndex(DisplayObject& child, int index);
  // True when `other` is this object or one of its descendants.
  bool contains(const DisplayObject& other) const;
  int numChildren() const { return static_cast<int>(children_.size()); }
  const std::vector<pm::Ref<DisplayObject>>& children() const { return children_; }

  DisplayObject* findMouseTarget(const Point& p, bool& hit) override;

 protected:
  void renderChildren(RenderContext& ctx) override;
  void collectBounds(const Matrix& toSpace, Rectangle& acc, bool& any) override;
  void setStageRecursive(Stage* s, std::vector<pm::Ref<DisplayObject>>& changed) override;

 private:
  void insert(DisplayObject& child, int index);
  void detach(int index);

  std::vector<pm::Ref<DisplayObject>> children_;
};

}  // namespace platform
