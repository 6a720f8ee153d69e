/*
 * Releases bitmaps and detaches display children, tolerating null, and returns what the caller
 * should store in its field.
 */
#include "pebblemint/util/PmDestroyUtil.h"

#include "platform/display/BitmapData.h"
#include "platform/display/DisplayObjectContainer.h"

pm::Ref<platform::BitmapData> PmDestroyUtil::dispose(const pm::Ref<platform::BitmapData>& bitmapData) {
  if (bitmapData) bitmapData->dispose();
  return nullptr;
}

// The reference passed in is const and stays as it was, so the caller must store the result or go
// on holding a disposed bitmap. A difference in either dimension is enough.
pm::Ref<platform::BitmapData> PmDestroyUtil::disposeIfNotEqual(const pm::Ref<platform::BitmapData>& bitmapData,
                                                               double width, double height) {
  if (!bitmapData) return nullptr;
  if (bitmapData->width() != width || bitmapData->height() != height) {
    bitmapData->dispose();
    return nullptr;
  }
  return bitmapData;
}

platform::DisplayObject* PmDestroyUtil::removeChild(platform::DisplayObjectContainer* parent,
                                                    platform::DisplayObject* child) {
  if (!parent || !child) return nullptr;
  // `contains` also answers for deeper descendants, which removeChild would refuse with an error:
  // only a direct child is detached.
  if (parent->contains(*child) && child->parent() == parent) parent->removeChild(*child);
  return nullptr;
}
