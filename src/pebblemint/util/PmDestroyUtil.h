#pragma once
// Null-safe release helpers. Each returns null typed like its argument, so that the caller clears
// its field in the same statement:  _timer = PmDestroyUtil::destroy(_timer);
#include <memory>
#include <vector>

#include "core/Ref.h"
#include "pebblemint/util/IPmDestroyable.h"
#include "pebblemint/util/IPmPooled.h"

namespace platform {
class BitmapData;
class DisplayObject;
class DisplayObjectContainer;
}  // namespace platform

class PmDestroyUtil {
 public:
  PmDestroyUtil() = delete;

  // Calls destroy() on the object when it is not null; returns null.
  template <class T>
  static T* destroy(T* obj) {
    if (obj) obj->destroy();
    return nullptr;
  }
  template <class T>
  static pm::Ref<T> destroy(const pm::Ref<T>& obj) {
    if (obj) obj->destroy();
    return nullptr;
  }

  // Calls destroy() on every non-null element (the length is read again before each position, so
  // elements appended meanwhile are visited too), then empties the list; returns null.
  template <class L>
  static L* destroyArray(L* list) {
    if (!list) return nullptr;
    for (size_t i = 0; i < list->size(); ++i) {
      auto& e = (*list)[i];
      if (e) e->destroy();
    }
    list->clear();
    return nullptr;
  }
  template <class L>
  static std::shared_ptr<L> destroyArray(const std::shared_ptr<L>& list) {
    destroyArray(list.get());
    return nullptr;
  }

  // Returns the object to its class's pool with put() when it is not null; returns null.
  template <class T>
  static T* put(T* obj) {
    if (obj) obj->put();
    return nullptr;
  }

  // put() on every non-null element, then empties the list; returns null.
  template <class L>
  static L* putArray(L* list) {
    if (!list) return nullptr;
    for (size_t i = 0; i < list->size(); ++i) {
      auto e = (*list)[i];
      if (e) e->put();
    }
    list->clear();
    return nullptr;
  }
  template <class L>
  static std::shared_ptr<L> putArray(const std::shared_ptr<L>& list) {
    putArray(list.get());
    return nullptr;
  }

  // Disposes the bitmap when it is not null; returns null.
  static pm::Ref<platform::BitmapData> dispose(const pm::Ref<platform::BitmapData>& bitmapData);
  // Disposes the bitmap (and returns null) when its size differs from the one given; otherwise
  // returns the same bitmap. Null stays null.
  static pm::Ref<platform::BitmapData> disposeIfNotEqual(const pm::Ref<platform::BitmapData>& bitmapData,
                                                         double width, double height);
  // Detaches the child when the container contains it; returns null.
  static platform::DisplayObject* removeChild(platform::DisplayObjectContainer* parent,
                                              platform::DisplayObject* child);
};
