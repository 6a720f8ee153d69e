#pragma once
// Ref<T>: an owning handle to an intrusively reference-counted object.
//
// T is pm::Object or a class derived from it, or an interface derived from pm::Interface
// (whose implementation is an Object). The count lives in the object; copying a Ref adds one,
// destroying or resetting it takes one away, and the object is freed when the count reaches zero.
#include <cstddef>
#include <functional>
#include <type_traits>
#include <utility>

namespace pm {

class Object;

namespace detail {
// Reaches the Object behind a pointer to an Object subclass or an interface.
template <class T>
inline Object* objectOf(T* p) {
  if constexpr (std::is_base_of_v<Object, T>) {
    return static_cast<Object*>(p);
  } else {
    return p ? p->asObject() : nullptr;
  }
}
void retainObject(Object* o) noexcept;
void releaseObject(Object* o) noexcept;
}  // namespace detail

template <class T>
class Ref {
 public:
  using element_type = T;

  Ref() noexcept = default;
  Ref(std::nullptr_t) noexcept {}
  // Adopts a raw pointer by adding one reference (the count is intrusive, so this is always safe
  // for an object that is already owned elsewhere).
  Ref(T* p) noexcept : p_(p) { retain(); }
  Ref(const Ref& o) noexcept : p_(o.p_) { retain(); }
  Ref(Ref&& o) noexcept : p_(o.p_) { o.p_ = nullptr; }
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& o) noexcept : p_(o.get()) { retain(); }
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(Ref<U>&& o) noexcept : p_(o.detach()) {}
  ~Ref() { release(); }

  Ref& operator=(const Ref& o) noexcept {
    Ref(o).swap(*this);
    return *this;
  }
  Ref& operator=(Ref&& o) noexcept {
    Ref(std::move(o)).swap(*this);
    return *this;
  }
  Ref& operator=(std::nullptr_t) noexcept {
    reset();
    return *this;
  }
  Ref& operator=(T* p) noexcept {
    Ref(p).swap(*this);
    return *this;
  }
  // A Ref of a derived class assigns directly (without these, the conversion to a raw pointer and
  // the converting constructor would make the assignment ambiguous).
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref& operator=(const Ref<U>& o) noexcept {
    Ref(o).swap(*this);
    return *this;
  }
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref& operator=(Ref<U>&& o) noexcept {
    Ref(std::move(o)).swap(*this);
    return *this;
  }

  T* get() const noexcept { return p_; }
  T* operator->() const noexcept { return p_; }
  T& operator*() const noexcept { return *p_; }
  explicit operator bool() const noexcept { return p_ != nullptr; }
  operator T*() const noexcept { return p_; }

  void reset() noexcept {
    T* old = p_;
    p_ = nullptr;
    if (old) detail::releaseObject(detail::objectOf(old));
  }
  void swap(Ref& o) noexcept { std::swap(p_, o.p_); }
  // Gives up ownership without releasing; the caller takes over one reference.
  T* detach() noexcept {
    T* p = p_;
    p_ = nullptr;
    return p;
  }

  template <class U>
  bool operator==(const Ref<U>& o) const noexcept {
    return detail::objectOf(p_) == detail::objectOf(o.get());
  }
  bool operator==(std::nullptr_t) const noexcept { return p_ == nullptr; }

 private:
  void retain() noexcept {
    if (p_) detail::retainObject(detail::objectOf(p_));
  }
  void release() noexcept {
    if (p_) detail::releaseObject(detail::objectOf(p_));
  }
  T* p_ = nullptr;
};

// Casts between Refs, like static_cast / dynamic_cast on the pointers.
template <class T, class U>
Ref<T> staticRef(const Ref<U>& r) {
  return Ref<T>(static_cast<T*>(r.get()));
}
template <class T, class U>
Ref<T> dynamicRef(const Ref<U>& r) {
  return Ref<T>(dynamic_cast<T*>(r.get()));
}

}  // namespace pm

template <class T>
struct std::hash<pm::Ref<T>> {
  size_t operator()(const pm::Ref<T>& r) const noexcept { return std::hash<const void*>()(r.get()); }
};
