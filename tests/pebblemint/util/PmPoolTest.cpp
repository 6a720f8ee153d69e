/*
 * Pins down the pool's bookkeeping: get takes the last object put back, or builds one when the
 * pool is empty, and put destroys an object before storing it. The length counts the objects ready
 * to be handed out, while slots above it may still hold pointers to objects already taken. The
 * later tests cover the null-tolerant destroy and put helpers, and, in builds with pool debugging,
 * the checks on objects used after they were put back.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "pebblemint/math/PmPoint.h"
#include "pebblemint/util/IPmDestroyable.h"
#include "pebblemint/util/PmDestroyUtil.h"
#include "pebblemint/util/PmPool.h"

namespace {

// Only counts its destroy calls, so a test can tell a stored object from one that was refused.
class Pooled : public pm::Object, public IPmDestroyable {
  PM_CLASS(Pooled)
 public:
  int destroyed = 0;
  void destroy() override { ++destroyed; }
};
PM_CLASS_DEF(Pooled, pm::Object, "test.Pooled")

}  // namespace

TEST(PmPool, EmptyGetBuildsWithoutRecording) {
  PmPool<Pooled> pool;
  Pooled* a = pool.get();
  ASSERT_NE(a, nullptr);
  // The length stays 0, as a built object belongs to the caller until it is put back.
  EXPECT_EQ(pool.get_length(), 0);
  EXPECT_EQ(a->destroyed, 0);
}

TEST(PmPool, LastInFirstOut) {
  PmPool<Pooled> pool;
  Pooled* a = pool.get();
  Pooled* b = pool.get();
  pool.put(a);
  pool.put(b);
  EXPECT_EQ(pool.get_length(), 2);
  EXPECT_EQ(pool.get(), b);
  EXPECT_EQ(pool.get(), a);
  EXPECT_EQ(pool.get_length(), 0);
}

TEST(PmPool, PutTwiceStoresAndDestroysOnce) {
  PmPool<Pooled> pool;
  Pooled* a = pool.get();
  pool.put(a);
  // The repeated put is refused before destroy runs, so the count stays 1.
  pool.put(a);
  EXPECT_EQ(pool.get_length(), 1);
  EXPECT_EQ(a->destroyed, 1);
}

TEST(PmPool, PutAfterGetAcceptsTheStaleSlot) {
  PmPool<Pooled> pool;
  Pooled* a = pool.get();
  pool.put(a);
  EXPECT_EQ(pool.get(), a);
  // The slot that held a still points to it although the length is 0. The duplicate check must
  // look only below the length, or this put would be refused.
  pool.put(a);
  EXPECT_EQ(pool.get_length(), 1);
}

TEST(PmPool, PutUnsafeTwiceStoresTwice) {
  PmPool<Pooled> pool;
  Pooled* a = pool.get();
  // putUnsafe skips the duplicate check, so the same pointer is later handed out twice.
  pool.putUnsafe(a);
  pool.putUnsafe(a);
  EXPECT_EQ(pool.get_length(), 2);
  EXPECT_EQ(a->destroyed, 2);
  EXPECT_EQ(pool.get(), a);
  EXPECT_EQ(pool.get(), a);
}

TEST(PmPool, NullIsIgnored) {
  PmPool<Pooled> pool;
  pool.put(nullptr);
  pool.putUnsafe(nullptr);
  EXPECT_EQ(pool.get_length(), 0);
}

TEST(PmPool, PreAllocate) {
  PmPool<Pooled> pool;
  pool.preAllocate(0);
  pool.preAllocate(-1);
  EXPECT_EQ(pool.get_length(), 0);
  pool.preAllocate(3);
  EXPECT_EQ(pool.get_length(), 3);
  Pooled* p = pool.get();
  EXPECT_EQ(p->destroyed, 0);  // new objects are not destroyed
}

TEST(PmPool, ClearReturnsStorageIncludingStaleSlots) {
  PmPool<Pooled> pool;
  Pooled* a = pool.get();
  Pooled* b = pool.get();
  pool.put(a);
  pool.put(b);
  EXPECT_EQ(pool.get(), b);
  std::vector<Pooled*> old = pool.clear();
  // The whole storage comes back, including the slot of b, although the length was 1.
  ASSERT_EQ(old.size(), 2u);
  EXPECT_EQ(old[0], a);
  EXPECT_EQ(old[1], b);
  EXPECT_EQ(pool.get_length(), 0);
}

TEST(PmPool, IdentityNotEquality) {
  PmPool<PmPoint> pool;
  // Equal coordinates do not make two points duplicates; the check compares pointers.
  PmPoint* a = PmPoint::create(1, 2);
  PmPoint* b = PmPoint::create(1, 2);
  pool.put(a);
  pool.put(b);
  EXPECT_EQ(pool.get_length(), 2);
}

TEST(PmDestroyUtil, NullSafeAndReturnsNull) {
  // The null needs a type for the template to be chosen.
  Pooled* none = nullptr;
  EXPECT_EQ(PmDestroyUtil::destroy(none), nullptr);
  EXPECT_EQ(PmDestroyUtil::put(static_cast<PmPoint*>(nullptr)), nullptr);
  EXPECT_EQ(PmDestroyUtil::destroyArray(static_cast<std::vector<pm::Ref<Pooled>>*>(nullptr)), nullptr);
  EXPECT_EQ(PmDestroyUtil::putArray(static_cast<std::vector<PmPoint*>*>(nullptr)), nullptr);
  pm::Ref<Pooled> r = pm::make<Pooled>();
  // The helper returns null but does not clear r, so the object can still be inspected.
  pm::Ref<Pooled> cleared = PmDestroyUtil::destroy(r);
  EXPECT_EQ(cleared, nullptr);
  EXPECT_EQ(r->destroyed, 1);
}

TEST(PmDestroyUtil, DestroyArraySkipsNullsInOrderAndEmpties) {
  std::vector<int> order;
  class Rec : public pm::Object, public IPmDestroyable {
   public:
    pm::Object* asObject() override { return this; }
    std::vector<int>* log = nullptr;
    int id = 0;
    void destroy() override { log->push_back(id); }
  };
  pm::Ref<Rec> a = pm::make<Rec>(), b = pm::make<Rec>();
  // Both objects write to one log, which shows the order of the calls.
  a->log = b->log = &order;
  a->id = 1;
  b->id = 2;
  std::vector<pm::Ref<Rec>> list{a, nullptr, b};
  EXPECT_EQ(PmDestroyUtil::destroyArray(&list), nullptr);
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
  EXPECT_TRUE(list.empty());
}

TEST(PmDestroyUtil, PutArrayReturnsPointsToTheirPool) {
  std::vector<PmPoint*> list{PmPoint::get(1, 1), PmPoint::get(2, 2), PmPoint::get(3, 3)};
  // The point pool is shared with other tests, so only the difference is checked.
  int before = PmPoint::_pool().get_length();
  PmDestroyUtil::putArray(&list);
  EXPECT_EQ(PmPoint::_pool().get_length(), before + 3);
  EXPECT_TRUE(list.empty());
}

#ifdef PM_DEBUG_POOLS
TEST(PmPoolDeathTest, UseAfterPutIsCaught) {
  // The block runs in a child process, which must die with this text in its error output.
  EXPECT_DEATH(
      {
        PmPoint* p = PmPoint::get(1, 2);
        p->put();
        p->add(1, 1);
      },
      "used after it was put back");
}
#endif

#include "pebblemint/math/PmRect.h"

#ifdef PM_DEBUG_POOLS
TEST(PmPoolDeathTest, PooledRectanglesArePoisoned) {
  PmRect* r = PmRect::get(1, 2, 3, 4);
  r->put();
  // Putting a rectangle back fills it with NaN, which marks stale use.
  EXPECT_TRUE(std::isnan(r->x));
  EXPECT_DEATH(r->offset(1, 1), "used after it was put back");
  PmRect* next = PmRect::get(5, 6, 7, 8);  // handed out again: usable
  EXPECT_EQ(next->x, 5);
  next->put();
}
#endif
