#include "pebblemint/system/PmLinkedList.h"

#include <algorithm>
#include <vector>

#include "pebblemint/PmObject.h"

PM_CLASS_DEF(PmLinkedList, pm::Object, "pebblemint.system.PmLinkedList")

int32_t PmLinkedList::NUM_CACHED_PM_LIST_ = 0;
PmLinkedList* PmLinkedList::_cachedListsHead = nullptr;

namespace {

// Every node made so far, kept alive here: the pool and the lists link nodes by raw pointer.
std::vector<pm::Ref<PmLinkedList>>& allNodes() {
  static std::vector<pm::Ref<PmLinkedList>> nodes;
  return nodes;
}

}  // namespace

PmLinkedList* PmLinkedList::recycle() {
  if (PmLinkedList* node = _cachedListsHead) {
    _cachedListsHead = node->next;
    node->exists = true;
    node->next = nullptr;
    --NUM_CACHED_PM_LIST_;
    return node;
  }
  pm::Ref<PmLinkedList> node = pm::make<PmLinkedList>();
  allNodes().push_back(node);
  return node.get();
}

void PmLinkedList::destroy() {
  // Releases the chain from this node on, as if each node released the rest of the chain first
  // and then pushed itself: the pool ends up holding the chain in its own order. Done in a loop
  // so that long lists need no deep recursion. A node that is already pooled ends the chain.
  if (!exists) return;
  PmLinkedList* tail = this;
  for (PmLinkedList* node = this; node && node->exists; node = node->next) {
    node->object = nullptr;
    node->exists = false;
    ++NUM_CACHED_PM_LIST_;
    tail = node;
  }
  tail->next = _cachedListsHead;
  _cachedListsHead = this;
}

void PmLinkedList::clearCache() {
  for (PmLinkedList* node = _cachedListsHead; node;) {
    PmLinkedList* next = node->next;
    node->object = nullptr;
    node->next = nullptr;
    node = next;
  }
  _cachedListsHead = nullptr;
  NUM_CACHED_PM_LIST_ = 0;
  auto& nodes = allNodes();
  nodes.erase(std::remove_if(nodes.begin(), nodes.end(), [](const pm::Ref<PmLinkedList>& n) { return !n->exists; }),
              nodes.end());
}
