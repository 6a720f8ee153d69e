#pragma once
// PmPool<T>: a last-in-first-out, unbounded pool of idle objects of one class.
//
// Pooled values are plain objects owned by the pool's class for the life of the program and
// handled by raw pointer: every member is built by PmPool<T>::build(), which keeps one reference
// to it until the program ends, so a temporary Ref made to a pooled value (a Dynamic holding it,
// say) never frees it. `get` hands out the top object or builds one; `put` destroys an object and
// stores it unless it is already pooled (identity search); `putUnsafe` stores without the search.
//
// In Debug and sanitizer builds (PM_DEBUG_POOLS) the member classes poison a value that is put
// back and check their `_inPool` flag on use; pmPoolUseAfterPut reports such a use and aborts.
#include <vector>

#include "core/Object.h"
#include "pebblemint/util/IPmPool.h"

[[noreturn]] void pmPoolUseAfterPut(const char* className);

#ifdef PM_DEBUG_POOLS
#define PM_POOL_CHECK(obj, Cls) \
  do {                          \
    if ((obj)->_inPool) pmPoolUseAfterPut(Cls); \
  } while (0)
#else
#define PM_POOL_CHECK(obj, Cls) \
  do {                          \
  } while (0)
#endif

template <class T>
class PmPool : public IPmPool {
 public:
  PmPool() = default;
  PmPool(const PmPool&) = delete;
  PmPool& operator=(const PmPool&) = delete;

  // A new member built with every constructor argument at its default, owned for the life of the
  // program. Not recorded in any pool.
  static T* build() {
    pm::Ref<T> r = pm::make<T>();
    owned().push_back(r);
    return r.get();
  }

  T* get() {
    if (_count == 0) return build();
    --_count;
    return _pool[static_cast<size_t>(_count)];
  }

  void put(T* obj) {
    if (!obj) return;
    for (size_t i = 0; i < _pool.size(); ++i) {
      if (_pool[i] == obj) {
        if (static_cast<int>(i) < _count) return;  // already pooled
        break;
      }
    }
    obj->destroy();
    store(obj);
  }

  void putUnsafe(T* obj) {
    if (!obj) return;
    obj->destroy();
    store(obj);
  }

  void preAllocate(int numObjects) override {
    for (int i = 0; i < numObjects; ++i) store(build());
  }

  // Empties the pool and returns the old storage (pooled objects below the old count, and stale
  // slots above it). Nothing is destroyed.
  std::vector<T*> clear() {
    _count = 0;
    std::vector<T*> old = std::move(_pool);
    _pool = {};
    return old;
  }

  std::vector<IPmDestroyable*> clearDestroyables() override {
    std::vector<IPmDestroyable*> out;
    for (T* o : clear()) out.push_back(o);
    return out;
  }

  int get_length() const { return _count; }
  int length() const { return _count; }

 private:
  void store(T* obj) {
    if (static_cast<size_t>(_count) == _pool.size()) _pool.push_back(obj);
    else _pool[static_cast<size_t>(_count)] = obj;
    ++_count;
  }
  static std::vector<pm::Ref<T>>& owned() {
    static std::vector<pm::Ref<T>> all;
    return all;
  }

  std::vector<T*> _pool;
  int _count = 0;
};
