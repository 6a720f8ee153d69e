#pragma once
// pm::WeakLink<T>: a back-reference to an object that reads null once the object is freed, for
// what points back at something it does not keep alive (a collection at its graphic, a delayed
// action at an animation controller, a stage object at the group it was built into). The object
// holds a WeakLink<T>::Target (named `_link`, reachable from WeakLink<T>: a public member or a
// friend declaration) that makes the shared cell every link reads, and clears it when the object
// is destroyed. Main thread only, as the objects it points at.
#include <cstddef>
#include <memory>

namespace pm {

template <class T>
class WeakLink {
 public:
  // The object's side: made with the object, clears every link when it goes.
  class Target {
   public:
    explicit Target(T* object) : _cell(std::make_shared<T*>(object)) {}
    ~Target() { *_cell = nullptr; }
    Target(const Target&) = delete;
    Target& operator=(const Target&) = delete;

   private:
    friend class WeakLink;
    std::shared_ptr<T*> _cell;
  };

  WeakLink() = default;
  WeakLink(std::nullptr_t) {}
  WeakLink(T* object) : _cell(object ? object->_link._cell : nullptr) {}
  T* get() const { return _cell ? *_cell : nullptr; }
  operator T*() const { return get(); }
  T* operator->() const { return get(); }

 private:
  std::shared_ptr<T*> _cell;
};

}  // namespace pm
