#pragma once
// pm::Callback<R(Args...)>: a function value with identity, for listeners, timers and tweens.
//
// - A bound member, pm::bind(obj, &Class::method), equals any other binding of the same method
//   on the same object, so `signal.remove(pm::bind(this, &X::onHit))` finds what `add` stored.
//   The binding holds a strong reference to its object: what is listed stays alive while listed.
// - A closure, pm::Callback<...>(lambda), equals only itself and its copies.
// - An empty callback equals only another empty callback; calling it does nothing and returns R{}.
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

#include "core/Object.h"

namespace pm {

template <class Sig>
class Callback;

template <class R, class... A>
class Callback<R(A...)> {
  struct Impl {
    virtual ~Impl() = default;
    virtual R call(A... args) const = 0;
    virtual bool same(const Impl& other) const = 0;
    virtual Object* target() const { return nullptr; }
  };

  template <class T, class M>
  struct Bound final : Impl {
    Bound(T* o, M m) : obj(o), method(m) {}
    R call(A... args) const override { return (obj.get()->*method)(std::forward<A>(args)...); }
    bool same(const Impl& other) const override {
      auto* o = dynamic_cast<const Bound*>(&other);
      return o && o->method == method && detail::objectOf(o->obj.get()) == detail::objectOf(obj.get());
    }
    Object* target() const override { return detail::objectOf(obj.get()); }
    Ref<T> obj;
    M method;
  };

  template <class F>
  struct Closure final : Impl {
    explicit Closure(F f) : fn(std::move(f)) {}
    R call(A... args) const override { return fn(std::forward<A>(args)...); }
    bool same(const Impl& other) const override { return &other == this; }
    mutable F fn;
  };

 public:
  Callback() = default;
  Callback(std::nullptr_t) {}

  // A closure (lambda, function pointer, std::function).
  template <class F,
            class = std::enable_if_t<!std::is_same_v<std::decay_t<F>, Callback> &&
                                     std::is_invocable_v<std::decay_t<F>&, A...>>>
  Callback(F&& f) : impl_(std::make_shared<Closure<std::decay_t<F>>>(std::forward<F>(f))) {}

  // A bound member of an Object (or interface): see pm::bind.
  template <class T, class M>
  static Callback bound(T* obj, M method) {
    Callback c;
    if (obj) c.impl_ = std::make_shared<Bound<T, M>>(obj, method);
    return c;
  }

  explicit operator bool() const { return impl_ != nullptr; }
  bool operator==(const Callback& o) const {
    if (!impl_ || !o.impl_) return impl_ == o.impl_;
    return impl_ == o.impl_ || impl_->same(*o.impl_);
  }
  bool operator==(std::nullptr_t) const { return impl_ == nullptr; }

  R operator()(A... args) const {
    if (!impl_) {
      if constexpr (std::is_void_v<R>) return;
      else return R{};
    }
    return impl_->call(std::forward<A>(args)...);
  }

  // The object of a bound member; null for closures.
  Object* target() const { return impl_ ? impl_->target() : nullptr; }

 private:
  std::shared_ptr<const Impl> impl_;
};

// Binds a member function to an object: pm::bind(this, &PmGame::onFocus).
// The result converts to any Callback whose call signature the member accepts.
template <class T, class M>
struct BoundMember {
  T* obj;
  M method;
  template <class R, class... A>
  operator Callback<R(A...)>() const {
    return Callback<R(A...)>::bound(obj, method);
  }
};

template <class T, class M>
BoundMember<T, M> bind(T* obj, M method) {
  return BoundMember<T, M>{obj, method};
}
template <class T, class M>
BoundMember<T, M> bind(const Ref<T>& obj, M method) {
  return BoundMember<T, M>{obj.get(), method};
}

}  // namespace pm
