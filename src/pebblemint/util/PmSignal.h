#pragma once
// Signals: ordered listener lists dispatched all at once.
//
// PmSignalHandler<A...> is one subscription, PmBaseSignal<A...> holds the list and every
// operation but dispatch, PmSignal0 ... PmSignal4 add the dispatch with 0 to 4 arguments.
// Listeners are pm::Callback values: a bound method equals any other binding of the same method
// to the same object, a closure only itself. Removals made while a dispatch runs wait until the
// outermost dispatch of the signal has ended (also when a listener throws): a listener removed by
// another one is still called later in that walk. A listener added with addOnce is called once,
// also when a listener dispatches the signal again from inside the dispatch.
#include <string>
#include <vector>

#include "core/Callback.h"
#include "core/Error.h"
#include "core/Object.h"
#include "pebblemint/util/IPmDestroyable.h"

// The descriptor of one instantiation of a class template of this family.
template <class T>
const pm::ClassInfo& pmSignalClassInfo(const char* fullName) {
  static const pm::ClassInfo info(fullName, &pm::Object::staticClass(), pm::ClassInfo::factoryFor<T>(),
                                  nullptr, {});
  return info;
}

template <class... A>
class PmSignalHandler : public pm::Object, public IPmDestroyable {
  PM_CLASS(PmSignalHandler)
 public:
  using Listener = pm::Callback<void(A...)>;
  Listener listener;
  bool dispatchOnce = false;
  // Set when a once-listener has been called: no walk of the running dispatch calls it again.
  bool dispatched = false;

  void construct(Listener l = nullptr, bool once = false) {
    listener = std::move(l);
    dispatchOnce = once;
  }
  void destroy() override { listener = nullptr; }
};
template <class... A>
const pm::ClassInfo& PmSignalHandler<A...>::staticClass() {
  return pmSignalClassInfo<PmSignalHandler<A...>>("pebblemint.util.PmSignalHandler");
}

// The interface through which every signal is seen.
template <class... A>
class IPmSignal : public IPmDestroyable {
 public:
  using Listener = pm::Callback<void(A...)>;
  virtual void dispatch(A... args) = 0;
  virtual void add(const Listener& listener) = 0;
  virtual void addOnce(const Listener& listener) = 0;
  virtual void remove(const Listener& listener) = 0;
  virtual void removeAll() = 0;
  virtual bool has(const Listener& listener) = 0;
};

inline const char* const PM_SIGNAL_ADD_CONFLICT =
    "You cannot addOnce() then add() the same listener without removing the relationship first.";

template <class... A>
class PmBaseSignal : public pm::Object, public IPmSignal<A...> {
 public:
  using Listener = pm::Callback<void(A...)>;
  using Handler = PmSignalHandler<A...>;

  std::vector<pm::Ref<Handler>> handlers;
  std::vector<pm::Ref<Handler>> pendingRemove;

  // The signal's dispatch as a function value (the `dispatch` member of the signal).
  Listener get_dispatch() { return Listener::bound(this, &PmBaseSignal::dispatch); }

  // True while a dispatch walks `handlers` (nested dispatches are counted).
  bool processingListeners() const { return _dispatchDepth > 0; }

  void add(const Listener& listener) override {
    if (listener) registerListener(listener, false);
  }
  void addOnce(const Listener& listener) override {
    if (listener) registerListener(listener, true);
  }

  void remove(const Listener& listener) override {
    if (!listener) return;
    pm::Ref<Handler> h = getHandler(listener);
    if (!h) return;
    if (_dispatchDepth > 0) {
      pendingRemove.push_back(h);
      return;
    }
    for (size_t i = 0; i < handlers.size(); ++i) {
      if (handlers[i] == h) {
        handlers.erase(handlers.begin() + static_cast<std::ptrdiff_t>(i));
        break;
      }
    }
    h->destroy();
  }

  bool has(const Listener& listener) override {
    if (!listener) return false;
    return getHandler(listener) != nullptr;
  }

  void removeAll() override {
    for (size_t i = 0; i < handlers.size(); ++i)
      if (handlers[i]) handlers[i]->destroy();
    handlers.clear();
  }

  void destroy() override {
    removeAll();
    pendingRemove.clear();
    _destroyed = true;
  }
  bool isDestroyed() const { return _destroyed; }

  pm::Ref<Handler> registerListener(const Listener& listener, bool once) {
    pm::Ref<Handler> h = getHandler(listener);
    if (!h) {
      h = pm::make<Handler>(listener, once);
      handlers.push_back(h);
      return h;
    }
    if (h->dispatchOnce != once) throw pm::Error(PM_SIGNAL_ADD_CONFLICT);
    return h;
  }

  pm::Ref<Handler> getHandler(const Listener& listener) {
    for (size_t i = 0; i < handlers.size(); ++i)
      if (handlers[i]->listener == listener) return handlers[i];
    return nullptr;
  }

  void dispatch(A... args) override {
    if (_destroyed) return;
    ++_dispatchDepth;
    struct End {
      PmBaseSignal* s;
      ~End() {
        if (--s->_dispatchDepth == 0) s->applyPendingRemovals();
      }
    } end{this};
    for (size_t i = 0; i < handlers.size(); ++i) {
      pm::Ref<Handler> h = handlers[i];
      if (h->dispatchOnce) {
        if (h->dispatched) continue;
        h->dispatched = true;
        remove(h->listener);  // takes effect when the outermost dispatch ends, also if it throws
      }
      Listener l = h->listener;
      l(args...);
    }
  }

 protected:
  void applyPendingRemovals() {
    if (pendingRemove.empty()) return;
    for (size_t i = 0; i < pendingRemove.size(); ++i) remove(pendingRemove[i]->listener);
    pendingRemove.clear();
  }

 private:
  int _dispatchDepth = 0;
  bool _destroyed = false;
};

class PmSignal0 : public PmBaseSignal<> {
  PM_CLASS(PmSignal0)
 public:
  void dispatch0() { dispatch(); }
};

template <class T1>
class PmSignal1 : public PmBaseSignal<T1> {
  PM_CLASS(PmSignal1)
 public:
  void dispatch1(T1 v1) { this->dispatch(v1); }
};
template <class T1>
const pm::ClassInfo& PmSignal1<T1>::staticClass() {
  return pmSignalClassInfo<PmSignal1<T1>>("pebblemint.util.PmSignal1");
}

template <class T1, class T2>
class PmSignal2 : public PmBaseSignal<T1, T2> {
  PM_CLASS(PmSignal2)
 public:
  void dispatch2(T1 v1, T2 v2) { this->dispatch(v1, v2); }
};
template <class T1, class T2>
const pm::ClassInfo& PmSignal2<T1, T2>::staticClass() {
  return pmSignalClassInfo<PmSignal2<T1, T2>>("pebblemint.util.PmSignal2");
}

template <class T1, class T2, class T3>
class PmSignal3 : public PmBaseSignal<T1, T2, T3> {
  PM_CLASS(PmSignal3)
 public:
  void dispatch3(T1 v1, T2 v2, T3 v3) { this->dispatch(v1, v2, v3); }
};
template <class T1, class T2, class T3>
const pm::ClassInfo& PmSignal3<T1, T2, T3>::staticClass() {
  return pmSignalClassInfo<PmSignal3<T1, T2, T3>>("pebblemint.util.PmSignal3");
}

template <class T1, class T2, class T3, class T4>
class PmSignal4 : public PmBaseSignal<T1, T2, T3, T4> {
  PM_CLASS(PmSignal4)
 public:
  void dispatch4(T1 v1, T2 v2, T3 v3, T4 v4) { this->dispatch(v1, v2, v3, v4); }
};
template <class T1, class T2, class T3, class T4>
const pm::ClassInfo& PmSignal4<T1, T2, T3, T4>::staticClass() {
  return pmSignalClassInfo<PmSignal4<T1, T2, T3, T4>>("pebblemint.util.PmSignal4");
}

// The typed view through which signals are declared: the concrete class follows from the
// listener's number of arguments.
template <class... A>
struct PmTypedSignal;
template <>
struct PmTypedSignal<> {
  using type = PmSignal0;
};
template <class T1>
struct PmTypedSignal<T1> {
  using type = PmSignal1<T1>;
};
template <class T1, class T2>
struct PmTypedSignal<T1, T2> {
  using type = PmSignal2<T1, T2>;
};
template <class T1, class T2, class T3>
struct PmTypedSignal<T1, T2, T3> {
  using type = PmSignal3<T1, T2, T3>;
};
template <class T1, class T2, class T3, class T4>
struct PmTypedSignal<T1, T2, T3, T4> {
  using type = PmSignal4<T1, T2, T3, T4>;
};
