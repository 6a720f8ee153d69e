/*
 * Keeps returned bitmaps in a doubly linked list and searches it from the head, so the newest
 * suitable one is reused. Counted references run forward only, from the head through the next
 * links, while the tail and prev links are plain pointers; a node being unlinked must therefore be
 * kept alive separately. The length counter is maintained by hand along with the links and decides
 * when bitmaps are evicted from the tail.
 */
#include "pebblemint/util/PmBitmapDataPool.h"

#include "platform/display/BitmapData.h"
#include "platform/geom/Rectangle.h"

PM_CLASS_DEF(PmBitmapDataPoolNode, pm::Object, "pebblemint.util.PmBitmapDataPoolNode")

void PmBitmapDataPoolNode::construct(const pm::Ref<platform::BitmapData>& bmd, PmBitmapDataPoolNode* prev,
                                     const pm::Ref<PmBitmapDataPoolNode>& next) {
  pm::Object::construct();
  this->bmd = bmd;
  this->prev = prev;
  this->next = next;
}

int32_t PmBitmapDataPool::maxLength = 8;
int32_t PmBitmapDataPool::length = 0;
pm::Ref<PmBitmapDataPoolNode> PmBitmapDataPool::_head;
PmBitmapDataPoolNode* PmBitmapDataPool::_tail = nullptr;

platform::Rectangle& PmBitmapDataPool::_rect() {
  static platform::Rectangle rect;
  return rect;
}

pm::Ref<platform::BitmapData> PmBitmapDataPool::get(int32_t width, int32_t height, bool transparent,
                                                    std::optional<uint32_t> fillColor, bool exactSize) {
  for (PmBitmapDataPoolNode* node = _head.get(); node; node = node->next.get()) {
    platform::BitmapData& b = *node->bmd;
    if (b.transparent() != transparent || b.width() < width || b.height() < height) continue;
    if (exactSize && (b.width() != width || b.height() != height)) continue;
    // The list's forward link is released by the relinking below; without this reference the node
    // could be freed while its fields are still being read.
    pm::Ref<PmBitmapDataPoolNode> keep(node);
    if (node->prev) node->prev->next = node->next;
    if (node->next) node->next->prev = node->prev;
    if (node == _head.get()) _head = node->next;
    if (node == _tail) _tail = node->prev;
    node->prev = nullptr;
    node->next = nullptr;
    --length;
    pm::Ref<platform::BitmapData> result = node->bmd;
    node->bmd = nullptr;
    // A larger pooled bitmap keeps its old pixels outside the requested area, and everywhere when
    // no colour is given.
    if (fillColor) {
      _rect() = platform::Rectangle(0, 0, width, height);
      result->fillRect(_rect(), *fillColor);
    }
    return result;
  }
  return platform::BitmapData::create(width, height, transparent, fillColor.value_or(0xFFFFFFFFu));
}

bool PmBitmapDataPool::contains(const platform::BitmapData* bmd) {
  for (PmBitmapDataPoolNode* node = _head.get(); node; node = node->next.get())
    if (node->bmd.get() == bmd) return true;
  return false;
}

void PmBitmapDataPool::removeTail() {
  // Needs a non-null tail, which the callers test first. The reference keeps the node alive after
  // its predecessor lets go of it.
  pm::Ref<PmBitmapDataPoolNode> old(_tail);
  if (old->bmd) old->bmd->dispose();
  old->bmd = nullptr;
  _tail = old->prev;
  if (_tail) _tail->next = nullptr;
  else _head = nullptr;
  old->prev = nullptr;
  --length;
}

void PmBitmapDataPool::put(const pm::Ref<platform::BitmapData>& bmd) {
  // A second entry for the same bitmap would let two callers receive it at once.
  if (!bmd || contains(bmd.get())) return;
  if (maxLength <= 0) {
    // No room at all: the pool keeps nothing.
    bmd->dispose();
    return;
  }
  while (length >= maxLength && _tail) removeTail();
  pm::Ref<PmBitmapDataPoolNode> node = pm::make<PmBitmapDataPoolNode>(bmd, nullptr, _head);
  if (_head) _head->prev = node.get();
  else _tail = node.get();
  _head = node;
  ++length;
}

void PmBitmapDataPool::clear() {
  for (PmBitmapDataPoolNode* node = _head.get(); node; node = node->next.get())
    if (node->bmd) node->bmd->dispose();
  // Unlink one node at a time so that a long list is not freed by deep recursion.
  while (_head) {
    pm::Ref<PmBitmapDataPoolNode> next = _head->next;
    _head->next = nullptr;
    _head = next;
  }
  _tail = nullptr;
  length = 0;
}

int32_t PmBitmapDataPool::set_maxLength(int32_t value) {
  // With 5 bitmaps and a new maximum of 2, three are disposed. For a negative maximum the tail
  // test ends the loop, since a length of 0 is still above it.
  if (value != maxLength) {
    while (length > value && _tail) removeTail();
  }
  maxLength = value;
  return value;
}
