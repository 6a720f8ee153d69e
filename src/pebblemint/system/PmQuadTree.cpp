/*
 * Finds overlapping pairs by spreading objects over a tree of rectangles and comparing those that
 * share a node. A query calls recycle() for a root, then load(), execute() and destroy(). Loading
 * passes through add() and addMember(), which leaves the current object's edges in class-wide
 * fields; addObject() reads them on its way down, makes quadrants as needed and ends in
 * addToList(). execute() then walks the nodes and has overlapNode() test each object's partners
 * through the shared _object and _iterator. destroy() puts the nodes in a pool for the next
 * recycle().
 */
#include "pebblemint/system/PmQuadTree.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "core/Numbers.h"
#include "pebblemint/PmBasic.h"
#include "pebblemint/PmObject.h"
#include "pebblemint/group/PmTypedGroup.h"
#include "pebblemint/math/PmPoint.h"
#include "pebblemint/system/PmLinkedList.h"
#include "pebblemint/util/PmDestroyUtil.h"

PM_CLASS_DEF(PmQuadTree, PmRect, "pebblemint.system.PmQuadTree")

int32_t PmQuadTree::divisions = 0;
// Size limit for splitting; reset() computes it for a root, and the nodes below use the same
// value.
int32_t PmQuadTree::_min = 0;
// While loading, the object being inserted; while executing, the one whose partners are being
// tested.
PmObject* PmQuadTree::_object = nullptr;
double PmQuadTree::_objectLeftEdge = 0;
double PmQuadTree::_objectTopEdge = 0;
double PmQuadTree::_objectRightEdge = 0;
double PmQuadTree::_objectBottomEdge = 0;
int32_t PmQuadTree::_list = 0;
bool PmQuadTree::_useBothLists = false;
PmQuadTree::ProcessCallback PmQuadTree::_processingCallback;
PmQuadTree::NotifyCallback PmQuadTree::_notifyCallback;
PmLinkedList* PmQuadTree::_iterator = nullptr;
double PmQuadTree::_objectHullX = 0;
double PmQuadTree::_objectHullY = 0;
double PmQuadTree::_objectHullWidth = 0;
double PmQuadTree::_objectHullHeight = 0;
double PmQuadTree::_checkObjectHullX = 0;
double PmQuadTree::_checkObjectHullY = 0;
double PmQuadTree::_checkObjectHullWidth = 0;
double PmQuadTree::_checkObjectHullHeight = 0;
int32_t PmQuadTree::NUM_CACHED_QUAD_TREES_ = 0;
PmQuadTree* PmQuadTree::_cachedTreesHead = nullptr;

namespace {

// Every tree made so far, kept alive here: the pool and the parents link trees by raw pointer.
std::vector<pm::Ref<PmQuadTree>>& allTrees() {
  static std::vector<pm::Ref<PmQuadTree>> trees;
  return trees;
}

#ifndef NDEBUG
// Nesting depth of execute(); a new query while it is above 0 comes from a callback.
int executing = 0;

void checkNotInCallback(const char* what) {
  if (executing == 0) return;
  std::fprintf(stderr,
               "PmQuadTree::%s: an overlap query was started from a process or notify callback of another "
               "query; queries are not re-entrant\n",
               what);
  std::abort();
}

// execute() calls itself for the quadrants, so this counts a depth; a flag would be cleared by the
// first quadrant to return.
struct ExecuteScope {
  ExecuteScope() { ++executing; }
  ~ExecuteScope() { --executing; }
};
#else
inline void checkNotInCallback(const char*) {}
struct ExecuteScope {};
#endif

// Appends an object to a list whose tail is `tail`.
inline void append(PmLinkedList*& tail, PmObject* object) {
  // An empty list is one node without an object, so the first object fills that node and later
  // ones add a node each. `tail` is a reference: the caller's tail field moves along while its
  // head stays.
  if (tail->object) {
    PmLinkedList* node = PmLinkedList::recycle();
    tail->next = node;
    tail = node;
  }
  tail->object = object;
}

// The swept box of an object: its box now and at the start of the step.
inline void hull(PmObject* o, double& hx, double& hy, double& hw, double& hh) {
  // With width 10, a move from x 20 to x 30 gives hx 20 and hw 10 + 10 = 20; a move from 30 to 20
  // gives the same box, 20 to 40.
  double lx = o->last->x;
  double ly = o->last->y;
  hx = o->x < lx ? o->x : lx;
  double dx = o->x - lx;
  hw = o->get_width() + (dx > 0 ? dx : -dx);
  hy = o->y < ly ? o->y : ly;
  double dy = o->y - ly;
  hh = o->get_height() + (dy > 0 ? dy : -dy);
}

}  // namespace

// Runs for new trees only. A pooled tree goes straight to reset(), so whatever must be fresh for
// each query belongs there.
void PmQuadTree::construct(double px, double py, double w, double h, PmQuadTree* parent) {
  PmRect::construct(0, 0, 0, 0);
  x = px;
  y = py;
  width = w;
  height = h;
  reset(px, py, w, h, parent);
}

PmQuadTree* PmQuadTree::recycle(double px, double py, double w, double h, PmQuadTree* parent) {
  // A call without a parent starts a new query; quadrants made during load() pass their parent.
  if (!parent) checkNotInCallback("recycle");
  if (PmQuadTree* tree = _cachedTreesHead) {
    _cachedTreesHead = tree->next;
    --NUM_CACHED_QUAD_TREES_;
    tree->reset(px, py, w, h, parent);
    return tree;
  }
  pm::Ref<PmQuadTree> tree = pm::make<PmQuadTree>(px, py, w, h, parent);
  allTrees().push_back(tree);
  return tree.get();
}

void PmQuadTree::clearCache() {
  for (PmQuadTree* tree = _cachedTreesHead; tree;) {
    PmQuadTree* n = tree->next;
    tree->next = nullptr;
    tree = n;
  }
  // The pool must be emptied along with the erase below, or recycle() would follow a pointer to a
  // freed tree. Trees in use have `exists` set and keep their entry.
  _cachedTreesHead = nullptr;
  NUM_CACHED_QUAD_TREES_ = 0;
  auto& trees = allTrees();
  trees.erase(std::remove_if(trees.begin(), trees.end(), [](const pm::Ref<PmQuadTree>& t) { return !t->exists; }),
              trees.end());
}

void PmQuadTree::reset(double px, double py, double w, double h, PmQuadTree* parent) {
  x = px;
  y = py;
  width = w;
  height = h;
  exists = true;
  _headA = _tailA = PmLinkedList::recycle();
  _headB = _tailB = PmLinkedList::recycle();
  if (parent) {
    // Objects held by the parent belong to all quadrants below it. This copy serves quadrants made
    // later; addToList() serves those already there.
    if (parent->_headA->object) {
      for (PmLinkedList* n = parent->_headA; n; n = n->next) append(_tailA, n->object.get());
    }
    if (parent->_headB->object) {
      for (PmLinkedList* n = parent->_headB; n; n = n->next) append(_tailB, n->object.get());
    }
  } else {
    // For a 640 by 480 root with divisions 6 this is floor(1120 / 12) = 93: nodes of 320 by 240
    // and 160 by 120 still split, those of 80 by 60 do not.
    _min = pm::floorInt((width + height) / static_cast<double>(pm::mul32(2, divisions)));
  }
  // One long side is enough: with _min 93, a 160 by 60 node still splits.
  _canSubdivide = width > _min || height > _min;
  _northWestTree = _northEastTree = _southEastTree = _southWestTree = nullptr;
  _leftEdge = x;
  _rightEdge = x + width;
  _halfWidth = width * 0.5;
  _midpointX = _leftEdge + _halfWidth;
  _topEdge = y;
  _bottomEdge = y + height;
  _halfHeight = height * 0.5;
  _midpointY = _topEdge + _halfHeight;
}

void PmQuadTree::load(PmBasic* objectOrGroup1, PmBasic* objectOrGroup2, const NotifyCallback& notifyCallback,
                      const ProcessCallback& processCallback) {
  checkNotInCallback("load");
  add(objectOrGroup1, A_LIST);
  if (objectOrGroup2) {
    add(objectOrGroup2, B_LIST);
    _useBothLists = true;
  } else {
    _useBothLists = false;
  }
  _notifyCallback = notifyCallback;
  _processingCallback = processCallback;
}

void PmQuadTree::add(PmBasic* objectOrGroup, int32_t list) {
  _list = list;
  if (PmTypedGroup* group = PmTypedGroup::resolveGroup(objectOrGroup)) {
    int32_t length = group->length;
    for (int32_t i = 0; i < length; ++i) {
      const auto& members = group->members;
      if (!members || static_cast<size_t>(i) >= members->size()) continue;  // past the end: null
      PmBasic* member = (*members)[static_cast<size_t>(i)].get();
      // A nested group that does not exist is skipped with all its members; the group passed in by
      // load() is not tested for this.
      if (!member || !member->exists) continue;
      if (PmTypedGroup::resolveGroup(member)) add(member, list);
      else addMember(member);
    }
  } else {
    addMember(objectOrGroup);
  }
}

void PmQuadTree::addMember(PmBasic* member) {
  // Only objects take part; anything else (a sound in a state, say) is left out.
  if (!member) return;
  // Type 1 is cast without a runtime check; other types go through dynamic_cast, which gives null
  // for a non-object.
  PmObject* object =
      member->pebblemintType == 1 ? static_cast<PmObject*>(member) : dynamic_cast<PmObject*>(member);
  if (!object) return;
  _object = object;
  if (!object->exists || object->allowCollisions == 0) return;
  // Placement uses the object's present box; the swept box comes in only in overlapNode().
  _objectLeftEdge = object->x;
  _objectTopEdge = object->y;
  _objectRightEdge = object->x + object->get_width();
  _objectBottomEdge = object->y + object->get_height();
  addObject();
}

// `slot` refers to the parent's own child field, so a quadrant made here is found again by the
// next object.
PmQuadTree* PmQuadTree::child(PmQuadTree*& slot, double cx, double cy, PmQuadTree* parent) {
  if (!slot) slot = recycle(cx, cy, parent->_halfWidth, parent->_halfHeight, parent);
  return slot;
}

// Steps 2 and 3 compare strictly, so an object touching a midline or the node's edge falls through
// to step 4. In a 640 by 480 root at 0, 0, an object at x 10 to 30, y 10 to 30 goes north-west in
// step 2; one at x 300 to 340 with the same y fits neither half and step 4 puts it in both
// northern quadrants.
void PmQuadTree::addObject() {
  const double oL = _objectLeftEdge, oR = _objectRightEdge, oT = _objectTopEdge, oB = _objectBottomEdge;
  // 1. A leaf, or a node the object covers whole, holds it here (and below).
  if (!_canSubdivide || (_leftEdge >= oL && oR >= _rightEdge && _topEdge >= oT && oB >= _bottomEdge)) {
    addToList();
    return;
  }
  // 2. Inside the west half.
  if (oL > _leftEdge && oR < _midpointX) {
    if (oT > _topEdge && oB < _midpointY) {
      child(_northWestTree, _leftEdge, _topEdge, this)->addObject();
      return;
    }
    if (oT > _midpointY && oB < _bottomEdge) {
      child(_southWestTree, _leftEdge, _midpointY, this)->addObject();
      return;
    }
  }
  // 3. Inside the east half.
  if (oL > _midpointX && oR < _rightEdge) {
    if (oT > _topEdge && oB < _midpointY) {
      child(_northEastTree, _midpointX, _topEdge, this)->addObject();
      return;
    }
    if (oT > _midpointY && oB < _bottomEdge) {
      child(_southEastTree, _midpointX, _midpointY, this)->addObject();
      return;
    }
  }
  // 4. Straddles the midlines: every quadrant it overlaps.
  bool placed = false;
  // These tests do not exclude one another: an object over the centre enters all four quadrants.
  if (oR > _leftEdge && oL < _midpointX && oB > _topEdge && oT < _midpointY) {
    child(_northWestTree, _leftEdge, _topEdge, this)->addObject();
    placed = true;
  }
  if (oR > _midpointX && oL < _rightEdge && oB > _topEdge && oT < _midpointY) {
    child(_northEastTree, _midpointX, _topEdge, this)->addObject();
    placed = true;
  }
  if (oR > _midpointX && oL < _rightEdge && oB > _midpointY && oT < _bottomEdge) {
    child(_southEastTree, _midpointX, _midpointY, this)->addObject();
    placed = true;
  }
  if (oR > _leftEdge && oL < _midpointX && oB > _midpointY && oT < _bottomEdge) {
    child(_southWestTree, _leftEdge, _midpointY, this)->addObject();
    placed = true;
  }
  // An object of zero width (or height) lying exactly on this node's vertical (horizontal) midline
  // inside the node passes none of the quadrant tests; it stays here, so that it still meets the
  // objects around it. Objects outside the node (or only touching its edge) stay out.
  if (!placed && oR > _leftEdge && oL < _rightEdge && oB > _topEdge && oT < _bottomEdge) addToList();
}

// Appends here and in all existing nodes below, because an object held by this node must also meet
// those filed deeper.
void PmQuadTree::addToList() {
  if (_list == A_LIST) append(_tailA, _object);
  else append(_tailB, _object);
  if (!_canSubdivide) return;
  if (_northWestTree) _northWestTree->addToList();
  if (_northEastTree) _northEastTree->addToList();
  if (_southEastTree) _southEastTree->addToList();
  if (_southWestTree) _southWestTree->addToList();
}

bool PmQuadTree::execute() {
  [[maybe_unused]] ExecuteScope scope;
  bool result = false;
  if (_headA->object) {
    for (PmLinkedList* node = _headA; node; node = node->next) {
      _object = node->object.get();
      // With one list the partners start after the object itself: a, b, c gives ab, ac and bc.
      // With two lists each A object starts from the head of B.
      _iterator = _useBothLists ? _headB : node->next;
      // Insertion already checked the object, but a callback earlier in this query may have
      // changed it since.
      if (_object && _object->exists && _object->allowCollisions > 0 && _iterator && _iterator->object) {
        if (overlapNode()) result = true;
      }
    }
  }
  // `result` does not cut the walk short: the remaining quadrants must still run their callbacks
  // after a hit.
  if (_northWestTree && _northWestTree->execute()) result = true;
  if (_northEastTree && _northEastTree->execute()) result = true;
  if (_southEastTree && _southEastTree->execute()) result = true;
  if (_southWestTree && _southWestTree->execute()) result = true;
  return result;
}

bool PmQuadTree::overlapNode() {
  hull(_object, _objectHullX, _objectHullY, _objectHullWidth, _objectHullHeight);
  bool overlapProcessed = false;
  while (_iterator) {
    PmObject* partner = _iterator->object.get();
    // An object loaded into both lists would otherwise be paired with itself.
    if (partner && partner != _object && partner->exists && partner->allowCollisions > 0) {
      hull(partner, _checkObjectHullX, _checkObjectHullY, _checkObjectHullWidth, _checkObjectHullHeight);
      // Strict on both axes, so boxes that merely touch do not count: 20 to 40 against 40 to 50
      // fails on 40 > 40.
      if (_objectHullX + _objectHullWidth > _checkObjectHullX && _checkObjectHullX + _checkObjectHullWidth > _objectHullX &&
          _objectHullY + _objectHullHeight > _checkObjectHullY &&
          _checkObjectHullY + _checkObjectHullHeight > _objectHullY) {
        // Without a process callback each overlapping pair counts. One that returns false drops
        // the pair: no notify call and no effect on the result.
        if (!_processingCallback || _processingCallback(_object, partner)) {
          if (_notifyCallback) _notifyCallback(_object, partner);
          overlapProcessed = true;
        }
      }
    }
    _iterator = _iterator->next;
  }
  return overlapProcessed;
}

// Quadrants enter the pool before their parent, so the root ends on top. Without the `exists` test
// a second call would push a pooled tree again and turn the pool's links into a loop.
void PmQuadTree::destroy() {
  if (!exists) return;  // already in the pool
  _headA = PmDestroyUtil::destroy(_headA);
  _headB = PmDestroyUtil::destroy(_headB);
  _tailA = PmDestroyUtil::destroy(_tailA);
  _tailB = PmDestroyUtil::destroy(_tailB);
  _northWestTree = PmDestroyUtil::destroy(_northWestTree);
  _northEastTree = PmDestroyUtil::destroy(_northEastTree);
  _southWestTree = PmDestroyUtil::destroy(_southWestTree);
  _southEastTree = PmDestroyUtil::destroy(_southEastTree);
  exists = false;
  next = _cachedTreesHead;
  _cachedTreesHead = this;
  // Lets go of the object and of whatever the callbacks captured, rather than holding them until
  // the next load().
  _object = nullptr;
  _processingCallback = nullptr;
  _notifyCallback = nullptr;
  ++NUM_CACHED_QUAD_TREES_;
  PmRect::destroy();
}
