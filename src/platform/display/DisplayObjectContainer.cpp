/*
 * Keeps an ordered child list consistent with the parent and stage links while event listeners may
 * rearrange the tree in the middle of a change. Adding goes through insert and removing through
 * detach; both hold references to the objects involved and check the state again after a dispatch.
 * A stage change takes two passes: the whole subtree gets its new stage first, and only then do
 * listeners hear of it. Rendering walks the list from the front and the mouse search from the
 * back, so the topmost child is asked first.
 */
#include "platform/display/DisplayObjectContainer.h"

#include <algorithm>

#include "core/Error.h"
#include "platform/display/RenderContext.h"
#include "platform/display/Stage.h"

namespace platform {

PM_CLASS_DEF(DisplayObjectContainer, DisplayObject, "platform.display.DisplayObjectContainer")

namespace {

void dispatchStageChange(std::vector<pm::Ref<DisplayObject>>& changed, const char* type, bool onStage) {
  for (auto& o : changed) {
    // A listener may have moved the object again; only announce what still holds.
    if ((o->stage() != nullptr) != onStage) continue;
    Event e(type);
    o->dispatchEvent(e);
  }
}

}  // namespace

// Moving within the same parent only reorders the list and sends no event. Otherwise the child
// leaves its old parent first, whose REMOVED listeners may shorten this list, so index is clamped
// after that call and not before.
void DisplayObjectContainer::insert(DisplayObject& child, int index) {
  if (&child == this || (dynamic_cast<DisplayObjectContainer*>(&child) &&
                         static_cast<DisplayObjectContainer&>(child).contains(*this)))
    throw pm::Error("An object cannot be added as a child of itself or one of its descendants");
  pm::Ref<DisplayObject> keep(&child);
  auto guard = pm::self(this);
  if (child.parent_ == this) {
    int from = getChildIndex(child);
    children_.erase(children_.begin() + from);
    if (index > numChildren()) index = numChildren();
    children_.insert(children_.begin() + index, keep);
    return;
  }
  if (child.parent_) child.parent_->removeChild(child);
  if (index > numChildren()) index = numChildren();
  children_.insert(children_.begin() + index, keep);
  child.parent_ = this;
  Event added(Event::ADDED, true);
  child.dispatchEvent(added);
  // An ADDED listener may have moved the child elsewhere, and its stage is then not this
  // container's to set.
  if (stage_ && child.parent_ == this) {
    std::vector<pm::Ref<DisplayObject>> changed;
    child.setStageRecursive(stage_, changed);
    dispatchStageChange(changed, Event::ADDED_TO_STAGE, true);
  }
}

DisplayObject& DisplayObjectContainer::addChild(DisplayObject& child) {
  insert(child, child.parent_ == this ? numChildren() - 1 : numChildren());
  return child;
}

DisplayObject& DisplayObjectContainer::addChildAt(DisplayObject& child, int index) {
  // A child already here is erased before it is inserted again, so the list is one shorter by
  // then: with 3 children the last valid index is 2 for one of them and 3 for a newcomer.
  int limit = child.parent_ == this ? numChildren() - 1 : numChildren();
  if (index < 0 || index > limit) throw pm::Error("The supplied index is out of bounds.");
  insert(child, index);
  return child;
}

// REMOVED goes out while the child is still in the list, with its parent and stage set. The child
// is then searched for again, as index may be stale after the listeners.
void DisplayObjectContainer::detach(int index) {
  pm::Ref<DisplayObject> child = children_[size_t(index)];
  auto guard = pm::self(this);
  Event removed(Event::REMOVED, true);
  child->dispatchEvent(removed);
  // A listener may have moved the child already.
  auto it = std::find(children_.begin(), children_.end(), child);
  if (it == children_.end()) return;
  children_.erase(it);
  child->parent_ = nullptr;
  if (child->stage_) {
    std::vector<pm::Ref<DisplayObject>> changed;
    child->setStageRecursive(nullptr, changed);
    dispatchStageChange(changed, Event::REMOVED_FROM_STAGE, false);
  }
}

DisplayObject& DisplayObjectContainer::removeChild(DisplayObject& child) {
  int i = getChildIndex(child);
  pm::Ref<DisplayObject> keep(&child);
  detach(i);
  return child;
}

pm::Ref<DisplayObject> DisplayObjectContainer::removeChildAt(int index) {
  if (index < 0 || index >= numChildren()) throw pm::Error("The supplied index is out of bounds.");
  pm::Ref<DisplayObject> child = children_[size_t(index)];
  detach(index);
  return child;
}

void DisplayObjectContainer::removeChildren() {
  while (numChildren() > 0) removeChildAt(numChildren() - 1);
}

DisplayObject& DisplayObjectContainer::getChildAt(int index) const {
  if (index < 0 || index >= numChildren()) throw pm::Error("The supplied index is out of bounds.");
  return *children_[size_t(index)];
}

int DisplayObjectContainer::getChildIndex(const DisplayObject& child) const {
  for (size_t i = 0; i < children_.size(); ++i)
    if (children_[i].get() == &child) return int(i);
  throw pm::Error("The supplied DisplayObject must be a child of the caller.");
}

void DisplayObjectContainer::setChildIndex(DisplayObject& child, int index) {
  int from = getChildIndex(child);
  if (index < 0 || index >= numChildren()) throw pm::Error("The supplied index is out of bounds.");
  pm::Ref<DisplayObject> keep(&child);
  // The index is the final position: moving a to 2 in [a, b, c] gives [b, c] and then [b, c, a].
  children_.erase(children_.begin() + from);
  children_.insert(children_.begin() + index, keep);
}

bool DisplayObjectContainer::contains(const DisplayObject& other) const {
  for (const DisplayObject* o = &other; o; o = o->parent_)
    if (o == this) return true;
  return false;
}

DisplayObject* DisplayObjectContainer::findMouseTarget(const Point& p, bool& hit) {
  hit = false;
  Point q;
  if (!visible || !contentPoint(p, q)) return nullptr;
  for (size_t i = children_.size(); i-- > 0;) {
    bool childHit = false;
    DisplayObject* t = children_[i]->findMouseTarget(q, childHit);
    if (!childHit) continue;
    hit = true;
    // A child can be hit without offering a target. The search then goes on below it with hit
    // still true, so this container can become the target itself.
    if (mouseChildren && t) return t;
    if (!mouseChildren) break;  // the children's area is ours; no need to look further
  }
  if (!hit) hit = hitContent(q);
  return hit && mouseEnabled ? this : nullptr;
}

void DisplayObjectContainer::renderChildren(RenderContext& ctx) {
  // A copy: rendering hooks must not invalidate the walk.
  auto list = children_;
  for (auto& c : list) c->render(ctx);
}

void DisplayObjectContainer::collectBounds(const Matrix& toSpace, Rectangle& acc, bool& any) {
  DisplayObject::collectBounds(toSpace, acc, any);
  for (auto& c : children_) {
    if (!c->visible) continue;
    Matrix m = c->localMatrix();
    // Content is shifted by the scroll origin before toSpace applies: a child at x 30 under a
    // scrollRect x of 10 counts as being at 20.
    if (scrollRect) m.concat(Matrix(1, 0, 0, 1, -scrollRect->x, -scrollRect->y));
    m.concat(toSpace);
    c->collectBounds(m, acc, any);
  }
}

void DisplayObjectContainer::setStageRecursive(Stage* s, std::vector<pm::Ref<DisplayObject>>& changed) {
  // Handling this object before its children is what gives the parents-first event order.
  DisplayObject::setStageRecursive(s, changed);
  for (auto& c : children_) c->setStageRecursive(s, changed);
}

}  // namespace platform
