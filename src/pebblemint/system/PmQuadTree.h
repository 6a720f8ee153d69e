#pragma once
// PmQuadTree: answers one overlap query between engine objects.
//
// A query (PmG::overlap is the caller) sorts the objects of one or two groups into a tree of
// rectangular nodes over the world bounds, then tests every pair of objects that share a node and
// calls the caller's process and notify callbacks for each pair whose swept boxes (the box covering
// the object's position at the start of the step and now) overlap:
//
//   PmQuadTree::divisions = PmG::worldDivisions;
//   PmQuadTree* tree = PmQuadTree::recycle(bounds->x, bounds->y, bounds->width, bounds->height);
//   tree->load(first, second, notify, process);
//   bool result = tree->execute();
//   tree->destroy();
//
// The root's size threshold is floor((width + height) / (2 * divisions)); a node larger than it on
// either side may have four quadrant children, made on demand. An object lies in every node whose
// quadrant tests it passes (a node it covers holds it for all nodes below). With one list each
// unordered pair held by a node is tested once there; with two lists every object of list A is
// tested against every object of list B of the same node. A pair that shares several nodes is
// tested in each of them, so the callbacks can run more than once for one pair in one query.
//
// Trees and their list nodes (PmLinkedList) are pooled and reused from query to query, so a query
// in the steady state allocates nothing; the pools are never trimmed.
//
// NOT RE-ENTRANT: all query state lives in class-wide fields, so one query runs at a time. A
// process or notify callback must not start another overlap query (no PmG::overlap or
// PmG::collide inside a callback): the inner query would overwrite the outer one's state and
// return list nodes to the pool while the outer query still walks them. Debug builds abort with a
// message when this happens. Main thread only.
#include <cstdint>

#include "core/Callback.h"
#include "pebblemint/math/PmRect.h"

class PmBasic;
class PmObject;
class PmLinkedList;

class PmQuadTree : public PmRect {
  PM_CLASS(PmQuadTree)
 public:
  using ProcessCallback = pm::Callback<bool(PmObject*, PmObject*)>;
  using NotifyCallback = pm::Callback<void(PmObject*, PmObject*)>;

  static constexpr int32_t A_LIST = 0;
  static constexpr int32_t B_LIST = 1;

  // Instance fields. Children are null until made; `next` links a tree in the pool.
  bool exists = false;
  bool _canSubdivide = false;
  PmLinkedList* _headA = nullptr;
  PmLinkedList* _tailA = nullptr;
  PmLinkedList* _headB = nullptr;
  PmLinkedList* _tailB = nullptr;
  PmQuadTree* _northWestTree = nullptr;
  PmQuadTree* _northEastTree = nullptr;
  PmQuadTree* _southEastTree = nullptr;
  PmQuadTree* _southWestTree = nullptr;
  double _leftEdge = 0;
  double _rightEdge = 0;
  double _topEdge = 0;
  double _bottomEdge = 0;
  double _halfWidth = 0;
  double _halfHeight = 0;
  double _midpointX = 0;
  double _midpointY = 0;
  PmQuadTree* next = nullptr;

  // Class-wide state of the query in progress.
  static int32_t divisions;  // divisor of the root size; must be positive when a root is made
  static int32_t _min;
  static PmObject* _object;
  static double _objectLeftEdge;
  static double _objectTopEdge;
  static double _objectRightEdge;
  static double _objectBottomEdge;
  static int32_t _list;
  static bool _useBothLists;
  static ProcessCallback _processingCallback;
  static NotifyCallback _notifyCallback;
  static PmLinkedList* _iterator;
  static double _objectHullX;
  static double _objectHullY;
  static double _objectHullWidth;
  static double _objectHullHeight;
  static double _checkObjectHullX;
  static double _checkObjectHullY;
  static double _checkObjectHullWidth;
  static double _checkObjectHullHeight;
  static int32_t NUM_CACHED_QUAD_TREES_;
  static PmQuadTree* _cachedTreesHead;

  void construct(double x = 0, double y = 0, double width = 0, double height = 0, PmQuadTree* parent = nullptr);

  // A tree for the rectangle from the pool (top first), reset, or a new one.
  static PmQuadTree* recycle(double x, double y, double width, double height, PmQuadTree* parent = nullptr);
  // Drops the pool of trees (the trees in it are freed).
  static void clearCache();

  // Makes the tree an empty node for the rectangle; a child copies its parent's lists.
  void reset(double x, double y, double width, double height, PmQuadTree* parent = nullptr);
  // Inserts the first object or group into list A and the second, if any, into list B, and keeps
  // the callbacks (note the order: notify, then process). A null first argument inserts nothing.
  void load(PmBasic* objectOrGroup1, PmBasic* objectOrGroup2 = nullptr, const NotifyCallback& notifyCallback = nullptr,
            const ProcessCallback& processCallback = nullptr);
  // Inserts an object, or the existing members of a group (recursively), into a list.
  void add(PmBasic* objectOrGroup, int32_t list);
  // Tests the pairs of this node and of all nodes below; true if any pair counted.
  bool execute();
  // Returns the tree, its children and their list nodes to the pools.
  void destroy() override;
  // A tree never goes to the rectangle pool: `destroy` returns it to the tree pool.
  void put() override {}

  void addObject();
  void addToList();
  bool overlapNode();

 private:
  void addMember(PmBasic* member);
  static PmQuadTree* child(PmQuadTree*& slot, double x, double y, PmQuadTree* parent);
};
