#pragma once
// PmBitmapDataPool: a small store of platform bitmaps that callers have finished with, so that a
// temporary bitmap of a suitable size can be handed out again instead of being made anew. Static
// members over a doubly linked list of PmBitmapDataPoolNode records, ordered from the most recently
// returned bitmap (`_head`) to the least recently returned one (`_tail`).
//
// `get` hands out the most recently returned bitmap with the requested transparency that is at
// least as large as asked (exactly as large with `exactSize`), refilling only the requested area
// when a fill colour is given; without a match it makes a new bitmap filled with the colour, or
// opaque white. `put` takes a bitmap back, disposing the least recently returned one when the pool
// already holds `maxLength`. A null bitmap, or one already in the pool, is ignored; with a maximum
// of 0 or less the pool keeps nothing and disposes what it is given. A bitmap in the pool belongs
// to the pool; one handed out belongs to the caller until it is put back. Main thread only.
#include <cstdint>
#include <optional>

#include "core/Object.h"

namespace platform {
class BitmapData;
struct Rectangle;
}

// One pooled bitmap and its neighbours: `prev` toward the head (more recently returned), `next`
// toward the tail. The list holds its nodes through `next`; `prev` is a plain back-pointer.
class PmBitmapDataPoolNode : public pm::Object {
  PM_CLASS(PmBitmapDataPoolNode)
 public:
  pm::Ref<platform::BitmapData> bmd;
  PmBitmapDataPoolNode* prev = nullptr;
  pm::Ref<PmBitmapDataPoolNode> next;

  void construct(const pm::Ref<platform::BitmapData>& bmd = nullptr, PmBitmapDataPoolNode* prev = nullptr,
                 const pm::Ref<PmBitmapDataPoolNode>& next = nullptr);
};

class PmBitmapDataPool {
 public:
  PmBitmapDataPool() = delete;

  // The most bitmaps the pool keeps (written through set_maxLength).
  static int32_t maxLength;
  // The number of bitmaps in the pool.
  static int32_t length;

  // A bitmap of at least width by height (exactly, with exactSize) of that transparency: a pooled
  // one, whose top-left width-by-height area is filled with fillColor when one is given, or a new
  // one of exactly that size filled with fillColor, or 0xFFFFFFFF without one.
  static pm::Ref<platform::BitmapData> get(int32_t width, int32_t height, bool transparent = true,
                                           std::optional<uint32_t> fillColor = std::nullopt,
                                           bool exactSize = false);
  // Takes the bitmap back (see above).
  static void put(const pm::Ref<platform::BitmapData>& bmd);
  // Disposes every pooled bitmap and empties the pool.
  static void clear();
  // Stores a new maximum, first disposing the least recently returned bitmaps beyond it.
  static int32_t set_maxLength(int32_t value);

  // Whether the bitmap is in the pool.
  static bool contains(const platform::BitmapData* bmd);
  static PmBitmapDataPoolNode* head() { return _head.get(); }
  static PmBitmapDataPoolNode* tail() { return _tail; }

 private:
  static pm::Ref<PmBitmapDataPoolNode> _head;
  static PmBitmapDataPoolNode* _tail;
  static platform::Rectangle& _rect();
  static void removeTail();
};
