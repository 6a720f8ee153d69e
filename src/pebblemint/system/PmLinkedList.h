#pragma once
// PmLinkedList: one node of a singly linked list of objects, the lists that PmQuadTree keeps in
// its nodes.
//
// Nodes are pooled: `recycle` takes the top of the class-wide pool (or makes a node) and
// `destroy` returns a node together with the rest of its chain, which then lies in the pool in
// chain order. The pool is an unbounded stack that keeps every node it ever held until
// `clearCache`. Like the other pooled values, nodes are handled by raw pointer; the class keeps
// every node it made alive for the life of the program (or until `clearCache` drops the pooled
// ones). A node holds a reference to its object, so an object stays alive while a query lists it
// even if a callback removes it from its group.
//
// Main thread only; see PmQuadTree for the one-query-at-a-time rule.
#include <cstdint>

#include "core/Object.h"
#include "pebblemint/util/IPmDestroyable.h"

class PmObject;

class PmLinkedList : public pm::Object, public IPmDestroyable {
  PM_CLASS(PmLinkedList)
 public:
  // Number of nodes in the pool, and its top (linked through `next`).
  static int32_t NUM_CACHED_PM_LIST_;
  static PmLinkedList* _cachedListsHead;

  // The object of this node; null in an empty list's only node.
  pm::Ref<PmObject> object;
  PmLinkedList* next = nullptr;
  // True while the node is in use, false while it waits in the pool.
  bool exists = true;

  void construct() {}

  // A node from the pool (top first) or a new one: no object, no next, existing.
  static PmLinkedList* recycle();
  // Drops the pool (the nodes in it are freed).
  static void clearCache();

  // Returns this node and the rest of its chain to the pool (nothing for a pooled node).
  void destroy() override;
};
