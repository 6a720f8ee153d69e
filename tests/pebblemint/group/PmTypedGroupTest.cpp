/*
 * Exercises PmTypedGroup, a list of reference-held members in which a removed member may leave a
 * null slot behind, and the PmSort comparison used to order it. The tests fill a group, mostly
 * with Probe objects that tally their update, draw and destroy calls, then compare the raw slots,
 * so holes and order are checked along with membership. Callbacks set on a Probe change the list
 * in the middle of an update pass. The last test drives a group and a plain vector through the
 * same seeded operations and compares them after each step.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "pebblemint/PmG.h"
#include "pebblemint/PmObject.h"
#include "pebblemint/PmSprite.h"
#include "pebblemint/group/PmTypedGroup.h"
#include "pebblemint/group/PmTypedSpriteGroup.h"
#include "pebblemint/util/PmSort.h"

namespace {

// A member that records what the group does to it. The callback runs after the counting and
// logging, so a probe that removes itself or adds others has already left its own trace in the
// log.
class Probe : public PmBasic {
  PM_CLASS(Probe)
 public:
  // Borrowed, so the vector must outlive every update of the probe; null means that updates are
  // only counted.
  std::vector<std::string>* log = nullptr;
  std::string name;
  int updates = 0, draws = 0, destroys = 0;
  std::function<void()> onUpdate;
  void update(double) override {
    ++updates;
    if (log) log->push_back(name);
    if (onUpdate) onUpdate();
  }
  void draw() override { ++draws; }
  void destroy() override {
    ++destroys;
    PmBasic::destroy();
  }
};
PM_CLASS_DEF(Probe, PmBasic, "test.Probe")

class SubProbe : public Probe {
  // Adds nothing but a class of its own, which is what lets the recycle tests tell an exact class
  // match from a match by inheritance.
  PM_CLASS(SubProbe)
};
PM_CLASS_DEF(SubProbe, Probe, "test.SubProbe")

pm::Ref<Probe> probe(const std::string& name = "", std::vector<std::string>* log = nullptr) {
  auto p = pm::make<Probe>();
  p->name = name;
  p->log = log;
  return p;
}

// Shows the list as stored: an emptied slot comes out as null and keeps its index. The pointers
// are borrowed, and the group must not have been destroyed, because destroy leaves members null
// and this dereferences it.
std::vector<PmBasic*> slots(PmTypedGroup* g) {
  std::vector<PmBasic*> out;
  for (auto& m : *g->members) out.push_back(m.get());
  return out;
}

}  // namespace

TEST(PmTypedGroup, NewGroup) {
  auto g = pm::make<PmTypedGroup>();
  EXPECT_EQ(g->length, 0);
  EXPECT_EQ(g->maxSize, 0);
  EXPECT_EQ(g->_marker, 0);
  EXPECT_EQ(g->pebblemintType, 2);
  // With no member at all the counts are -1, not 0, so a caller that sums or compares them has to
  // handle that case.
  EXPECT_EQ(g->countLiving(), -1);
  EXPECT_EQ(g->countDead(), -1);
  auto a = probe();
  g->add(a);
  // The null slot left here does not count as a member, so the counts go back to -1.
  g->remove(a);
  EXPECT_EQ(g->countLiving(), -1);
  // A negative limit is stored as its magnitude: -3 becomes 3.
  EXPECT_EQ(pm::make<PmTypedGroup>(-3)->maxSize, 3);
}

TEST(PmTypedGroup, AddTwiceAndNull) {
  auto g = pm::make<PmTypedGroup>();
  auto a = probe();
  EXPECT_EQ(g->add(a), a);
  // A duplicate is handed back like a newly added member but gets no second slot, so length stays
  // 1.
  EXPECT_EQ(g->add(a), a);
  EXPECT_EQ(g->length, 1);
  EXPECT_EQ(g->add(pm::Ref<PmBasic>()), nullptr);
}

TEST(PmTypedGroup, HolesAndSplice) {
  auto g = pm::make<PmTypedGroup>();
  auto a = probe(), b = probe(), c = probe(), d = probe();
  g->add(a);
  g->add(b);
  g->add(c);
  // Without splice the slot is only set to null. length counts slots, not members, and so remains
  // 3 with two members left.
  EXPECT_EQ(g->remove(b), b);
  EXPECT_EQ(slots(g), (std::vector<PmBasic*>{a.get(), nullptr, c.get()}));
  EXPECT_EQ(g->length, 3);
  // add fills the first null slot before it appends: d lands at index 1, between a and c, and
  // length does not grow.
  g->add(d);
  EXPECT_EQ(slots(g), (std::vector<PmBasic*>{a.get(), d.get(), c.get()}));
  EXPECT_EQ(g->length, 3);
  // With splice the slot itself goes, so c moves from index 2 to 1 and any index held from before
  // is stale.
  g->remove(d, true);
  EXPECT_EQ(slots(g), (std::vector<PmBasic*>{a.get(), c.get()}));
  EXPECT_EQ(g->length, 2);
  EXPECT_EQ(g->remove(d), nullptr);
  EXPECT_EQ(g->memberAt(5), nullptr);
  EXPECT_EQ(g->memberAt(-1), nullptr);
}

TEST(PmTypedGroup, MaxSizeRefusesSilently) {
  auto g = pm::make<PmTypedGroup>(2);
  g->add(probe());
  g->add(probe());
  auto c = probe();
  // A refused object is returned just as an accepted one is, so the return value cannot tell a
  // caller whether it joined; length or contains can.
  EXPECT_EQ(g->add(c), c);
  EXPECT_EQ(g->length, 2);
  EXPECT_EQ(g->insert(0, c), c);
  EXPECT_EQ(g->length, 2);
}

TEST(PmTypedGroup, Insert) {
  auto g = pm::make<PmTypedGroup>();
  auto a = probe(), b = probe(), c = probe(), d = probe();
  g->add(a);
  g->add(b);
  // Slot 1 is occupied, so b moves up to make room.
  g->insert(1, c);
  EXPECT_EQ(slots(g), (std::vector<PmBasic*>{a.get(), c.get(), b.get()}));
  // A position past the end appends: with three slots, 10 puts d at index 3 and leaves no gap.
  g->insert(10, d);
  EXPECT_EQ(slots(g).back(), d.get());
  EXPECT_EQ(g->length, 4);
  g->remove(c);
  auto e = probe();
  // Slot 1 is null after the removal, so e takes it without moving anyone and length stays 4.
  g->insert(1, e);
  EXPECT_EQ(slots(g)[1], e.get());
  EXPECT_EQ(g->length, 4);
}

TEST(PmTypedGroup, RecycleFullGroupHandsOutSlotsInTurn) {
  auto g = pm::make<PmTypedGroup>(3);
  std::vector<pm::Ref<Probe>> ps{probe(), probe(), probe()};
  for (auto& p : ps) g->add(p);
  ps[1]->kill();
  for (int round = 0; round < 2; ++round) {
    for (int i = 0; i < 3; ++i) {
      // A full group goes round its slots 0, 1, 2, 0, 1, 2 whether or not the member there is in
      // use. The killed ps[1] gets no priority; it comes back, revived, when its turn arrives.
      auto r = g->recycle();
      EXPECT_EQ(r.get(), ps[static_cast<size_t>(i)].get());
      EXPECT_TRUE(r->exists && r->alive);
    }
  }
  ps[0]->kill();
  // Six calls over three slots have brought the turn back to slot 0. The last argument turns
  // reviving off, so the member is returned still dead.
  auto r = g->recycle(nullptr, nullptr, false, false);
  EXPECT_EQ(r.get(), ps[0].get());
  EXPECT_FALSE(r->alive);
}

TEST(PmTypedGroup, RecycleFullGroupWithEmptiedSlotCreatesIntoIt) {
  auto g = pm::make<PmTypedGroup>(2);
  auto a = probe(), b = probe();
  g->add(a);
  g->add(b);
  // The emptied slot still counts towards length, so the group stays at its limit of 2 and recycle
  // keeps taking slots in turn. It finds slot 0 null and fills it with a new Probe; the next turn
  // is slot 1, which holds b.
  g->remove(a);
  auto r = g->recycle(&Probe::staticClass());
  ASSERT_TRUE(r);
  EXPECT_NE(r.get(), a.get());
  EXPECT_EQ(g->memberAt(0), r);
  EXPECT_EQ(g->recycle(), b);
}

TEST(PmTypedGroup, RecycleWithoutLimit) {
  auto g = pm::make<PmTypedGroup>();
  // Without a class or a factory there is nothing to create from, so an empty group returns null
  // and stays empty.
  EXPECT_EQ(g->recycle(), nullptr);
  EXPECT_EQ(g->length, 0);
  auto a = probe();
  auto sub = pm::make<SubProbe>();
  g->add(a);
  g->add(sub);
  a->kill();
  sub->kill();
  // Both members are available, but a is a plain Probe and does not match the subclass, so the
  // search passes over it to sub.
  auto r = g->recycle(&SubProbe::staticClass());
  EXPECT_EQ(r, pm::Ref<PmBasic>(sub));
  EXPECT_TRUE(sub->exists);
  sub->kill();
  // With force only members of exactly the class qualify.
  auto forced = g->recycle(&Probe::staticClass(), nullptr, true);
  EXPECT_EQ(forced, pm::Ref<PmBasic>(a));
  a->kill();
  // An exact match against a null class fits no member, even though both are available here.
  EXPECT_EQ(g->getFirstAvailable(nullptr, true), nullptr);
  // Without force a base class accepts its descendants, so the first available member, a,
  // qualifies.
  EXPECT_EQ(g->getFirstAvailable(&PmBasic::staticClass()), pm::Ref<PmBasic>(a));
  // Nothing available: a new object from the factory.
  a->revive();
  sub->revive();
  int made = 0;
  // Both members exist again and there is no limit, so the factory is called once and its result
  // appended at index 2.
  auto fresh = g->recycle(nullptr, [&] {
    ++made;
    return pm::Ref<PmBasic>(probe());
  });
  EXPECT_EQ(made, 1);
  EXPECT_EQ(g->length, 3);
  EXPECT_EQ(g->memberAt(2), fresh);
  // sub is in use, so this too creates an object, and length goes from 3 to 4.
  auto typed = g->recycleAs<SubProbe>();
  EXPECT_TRUE(typed);
  EXPECT_EQ(g->length, 4);
}

TEST(PmTypedGroup, SetMaxSizeDestroysBeyond) {
  auto g = pm::make<PmTypedGroup>();
  std::vector<pm::Ref<Probe>> ps;
  // ps keeps its own reference to each probe, so the destroy tallies can still be read after the
  // group has let the probes go.
  for (int i = 0; i < 5; ++i) g->add(ps.emplace_back(probe()));
  // The list is cut at index 2: slots 2 to 4 are destroyed, 0 and 1 are left as they were.
  EXPECT_EQ(g->set_maxSize(2), 2);
  EXPECT_EQ(g->length, 2);
  EXPECT_EQ(ps[1]->destroys, 0);
  EXPECT_EQ(ps[2]->destroys, 1);
  EXPECT_EQ(ps[4]->destroys, 1);
  EXPECT_EQ(g->set_maxSize(-3), 3);
}

TEST(PmTypedGroup, UpdateAndDrawFlags) {
  auto g = pm::make<PmTypedGroup>();
  auto a = probe(), b = probe(), c = probe(), d = probe();
  for (auto& p : {a, b, c, d}) g->add(p);
  // update asks for exists and active, draw for exists and visible. So b is drawn but not updated,
  // c gets neither, and d, dead and invisible, is still updated.
  b->active = false;
  c->exists = false;
  d->alive = false;
  d->visible = false;
  g->update(0.1);
  g->draw();
  EXPECT_EQ(a->updates, 1);
  EXPECT_EQ(b->updates, 0);
  EXPECT_EQ(c->updates, 0);
  EXPECT_EQ(d->updates, 1);  // alive is not consulted
  EXPECT_EQ(b->draws, 1);
  EXPECT_EQ(c->draws, 0);
  EXPECT_EQ(d->draws, 0);
}

TEST(PmTypedGroup, MembersAddedDuringUpdateRunInTheSamePass) {
  std::vector<std::string> log;
  auto g = pm::make<PmTypedGroup>();
  auto a = probe("a", &log), b = probe("b", &log);
  auto late = probe("late", &log);
  g->add(a);
  g->add(b);
  a->onUpdate = [&] {
    // The pass looks at the list's current length as it goes, so an object appended at index 2
    // while index 0 is updating still gets its turn.
    if (!g->members->empty() && g->length < 3) g->add(late);
  };
  g->update(0);
  EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "late"}));
}

TEST(PmTypedGroup, SpliceDuringUpdateSkipsTheFollower) {
  std::vector<std::string> log;
  auto g = pm::make<PmTypedGroup>();
  auto a = probe("a", &log), b = probe("b", &log), c = probe("c", &log);
  g->add(a);
  g->add(b);
  g->add(c);
  // Splicing index 1 out moves c from 2 to 1 while the pass goes on to index 2, now past the end,
  // so c misses this update. Removing without splice keeps the indexes in place.
  b->onUpdate = [&] { g->remove(b, true); };
  g->update(0);
  EXPECT_EQ(log, (std::vector<std::string>{"a", "b"}));
}

TEST(PmTypedGroup, KillReviveDestroy) {
  auto g = pm::make<PmTypedGroup>();
  auto a = probe(), b = probe();
  g->add(a);
  g->add(b);
  b->exists = false;
  g->kill();
  EXPECT_FALSE(a->alive);
  EXPECT_FALSE(a->exists);
  EXPECT_TRUE(b->alive);  // did not exist: left alone
  EXPECT_FALSE(g->alive);
  // The group keeps no record of who was absent before kill, so revive brings back b as well as a.
  g->revive();
  EXPECT_TRUE(a->alive && a->exists && b->exists && g->exists);
  // Destroying releases the list but leaves length at 2, so length is no bound for access
  // afterwards. A second destroy does not reach the members again.
  g->destroy();
  EXPECT_EQ(g->members, nullptr);
  EXPECT_EQ(g->length, 2);
  EXPECT_EQ(a->destroys, 1);
  EXPECT_EQ(g->remove(a), nullptr);
  g->destroy();
  EXPECT_EQ(a->destroys, 1);
}

TEST(PmTypedGroup, Searches) {
  auto g = pm::make<PmTypedGroup>();
  auto a = probe(), b = probe(), c = probe();
  g->add(a);
  g->add(b);
  g->add(c);
  // a is alive but does not exist, b exists but is dead. The living searches need both flags and
  // so settle on c, while the dead ones look for a cleared alive and find b.
  a->exists = false;
  b->alive = false;
  EXPECT_EQ(g->getFirstExisting(), pm::Ref<PmBasic>(b));
  EXPECT_EQ(g->getFirstAlive(), pm::Ref<PmBasic>(c));
  EXPECT_EQ(g->getFirstDead(), pm::Ref<PmBasic>(b));
  EXPECT_EQ(g->countDead(), 1);
  EXPECT_EQ(g->countLiving(), 1);
  EXPECT_EQ(g->getFirstNull(), -1);
  g->remove(b);
  EXPECT_EQ(g->getFirstNull(), 1);
}

TEST(PmTypedGroup, ClearKeepsMembersUntouched) {
  auto g = pm::make<PmTypedGroup>();
  auto a = probe(), b = probe();
  g->add(a);
  a->alive = false;
  // Clearing only lets go of the members: none is killed, revived or destroyed, and the next add
  // starts again at index 0.
  g->clear();
  EXPECT_EQ(g->length, 0);
  EXPECT_FALSE(a->alive);
  EXPECT_EQ(a->destroys, 0);
  g->add(b);
  EXPECT_EQ(g->memberAt(0), pm::Ref<PmBasic>(b));
}

TEST(PmTypedGroup, GetRandom) {
  auto g = pm::make<PmTypedGroup>();
  EXPECT_EQ(g->getRandom(), nullptr);
  auto a = probe();
  g->add(a);
  // With a single member every draw has one possible result, so the check does not depend on a
  // seed.
  for (int i = 0; i < 10; ++i) EXPECT_EQ(g->getRandom(), pm::Ref<PmBasic>(a));
}

TEST(PmTypedGroup, ForEachFamilyAndRecursion) {
  auto outer = pm::make<PmTypedGroup>();
  auto inner = pm::make<PmTypedGroup>();
  auto a = probe("a"), b = probe("b"), c = probe("c");
  inner->add(b);
  outer->add(a);
  outer->add(inner);
  outer->add(c);
  std::vector<PmBasic*> seen;
  // A nested group's members are visited before the group itself, hence b ahead of inner.
  outer->forEach([&](PmBasic* m) { seen.push_back(m); }, true);
  EXPECT_EQ(seen, (std::vector<PmBasic*>{a.get(), b.get(), inner.get(), c.get()}));
  seen.clear();
  // Killing inner also kills b, so the next walk skips both, and the walk over the dead finds b
  // and then inner.
  inner->kill();
  outer->forEachAlive([&](PmBasic* m) { seen.push_back(m); }, true);
  EXPECT_EQ(seen, (std::vector<PmBasic*>{a.get(), c.get()}));
  seen.clear();
  outer->forEachDead([&](PmBasic* m) { seen.push_back(m); }, true);
  EXPECT_EQ(seen, (std::vector<PmBasic*>{b.get(), inner.get()}));
  seen.clear();
  // The class filter decides who is reported, not where the walk goes: inner is no Probe and is
  // left out, yet it is entered and b is found.
  outer->forEachOfType(&Probe::staticClass(), [&](PmBasic* m) { seen.push_back(m); }, true);
  EXPECT_EQ(seen, (std::vector<PmBasic*>{a.get(), b.get(), c.get()}));
  seen.clear();
  outer->forEachOfType(nullptr, [&](PmBasic* m) { seen.push_back(m); }, true);
  EXPECT_TRUE(seen.empty());
  // A sprite group member is entered through its inner group.
  auto sg = pm::make<PmTypedSpriteGroup>();
  auto s = pm::make<PmSprite>();
  sg->add(s);
  auto g2 = pm::make<PmTypedGroup>();
  g2->add(sg);
  seen.clear();
  g2->forEachExists([&](PmBasic* m) { seen.push_back(m); }, true);
  EXPECT_EQ(seen, (std::vector<PmBasic*>{s.get(), sg.get()}));
  // This destroys s as well, so s needs no call of its own.
  sg->destroy();
}

TEST(PmTypedGroup, ResolveGroupAndOverlaps) {
  auto g = pm::make<PmTypedGroup>();
  // A group resolves to itself, a sprite group to the group inside it, and null or any other
  // object to null.
  EXPECT_EQ(PmTypedGroup::resolveGroup(g), g.get());
  EXPECT_EQ(PmTypedGroup::resolveGroup(nullptr), nullptr);
  auto o = pm::make<PmObject>();
  EXPECT_EQ(PmTypedGroup::resolveGroup(o), nullptr);
  auto sg = pm::make<PmTypedSpriteGroup>();
  EXPECT_EQ(PmTypedGroup::resolveGroup(sg), sg->group.get());
  auto a = probe(), b = probe(), c = probe();
  g->add(a);
  g->add(b);
  g->add(c);
  int calls = 0;
  // Answers true for b only, so the scan should stop at the second of three members and never ask
  // c.
  auto cb = [&](PmBasic* m, double, double, bool, PmCamera*) {
    ++calls;
    return m == b.get();
  };
  EXPECT_TRUE(PmTypedGroup::overlaps(cb, g, 0, 0, false, nullptr));
  EXPECT_EQ(calls, 2);
  calls = 0;
  EXPECT_FALSE(PmTypedGroup::overlaps(cb, nullptr, 0, 0, false, nullptr));
  EXPECT_EQ(calls, 0);
  o->destroy();
  sg->destroy();
}

TEST(PmTypedGroup, Iterator) {
  auto g = pm::make<PmTypedGroup>();
  auto a = probe(), b = probe(), c = probe();
  g->add(a);
  g->add(b);
  g->remove(b);
  // The iterator fixes its end at the two slots present now but reads each slot when it gets
  // there. It therefore sees c in slot 1 and not the two probes appended at 2 and 3.
  auto it = g->iterator();
  g->add(c);  // refills slot 1, which the iterator has not passed
  g->add(probe());
  g->add(probe());
  std::vector<PmBasic*> seen;
  while (it.hasNext()) seen.push_back(it.next().get());
  EXPECT_EQ(seen, (std::vector<PmBasic*>{a.get(), c.get()}));
  auto none = g->iterator([](PmBasic*) { return false; });
  EXPECT_FALSE(none.hasNext());
  EXPECT_EQ(none.next(), nullptr);
}

TEST(PmTypedGroup, SortByYIsStable) {
  auto g = pm::make<PmTypedGroup>();
  auto o30 = pm::make<PmObject>(0, 30), o10 = pm::make<PmObject>(1, 10), o20a = pm::make<PmObject>(2, 20),
       o20b = pm::make<PmObject>(3, 20);
  for (auto& o : {o30, o20a, o10, o20b}) g->add(o);
  g->sort(PmSort::byY);
  EXPECT_EQ(slots(g), (std::vector<PmBasic*>{o10.get(), o20a.get(), o20b.get(), o30.get()}));
  // Descending reverses the comparison, not the finished list, so the two objects at y 20 keep
  // their relative order, o20a first.
  g->sort(PmSort::byY, PmSort::DESCENDING);
  EXPECT_EQ(slots(g), (std::vector<PmBasic*>{o30.get(), o20a.get(), o20b.get(), o10.get()}));
  // A comparison that is not a strict weak order (not-a-number) keeps the order and stays safe.
  o10->y = NAN;
  g->sort(PmSort::byY);
  EXPECT_EQ(g->length, 4);
  for (auto& o : {o30, o10, o20a, o20b}) o->destroy();
}

TEST(PmSort, ByValues) {
  // The first argument is the result for a smaller first value, and its negation the result for a
  // larger one; equal values give 0.
  EXPECT_EQ(PmSort::byValues(PmSort::ASCENDING, 1, 2), -1);
  EXPECT_EQ(PmSort::byValues(PmSort::ASCENDING, 2, 1), 1);
  EXPECT_EQ(PmSort::byValues(PmSort::DESCENDING, 1, 2), 1);
  EXPECT_EQ(PmSort::byValues(PmSort::DESCENDING, 3, 3), 0);
  // Neither less-than nor greater-than holds for not-a-number, so the result falls through to 0,
  // as for a tie.
  EXPECT_EQ(PmSort::byValues(PmSort::ASCENDING, NAN, 1), 0);
  EXPECT_EQ(PmSort::byValues(PmSort::ASCENDING, 1, NAN), 0);
}

// The group's operations against a plain model of its list (the rules of add, insert, remove,
// replace, sort and clear written out over a vector), over a long seeded run of mixed operations on
// a pool of objects: the slots, the first null slot and what is a member agree after every step,
// so the index the group keeps beside its list never drifts from the list.
TEST(PmTypedGroup, OperationsAgreeWithAPlainListModel) {
  std::vector<pm::Ref<Probe>> pool;
  // The pool keeps all twelve probes alive, so the raw pointers in the model stay valid whatever
  // the group drops. Their names run from a to l.
  for (int i = 0; i < 12; ++i) pool.push_back(probe(std::string(1, char('a' + i))));
  auto g = pm::make<PmTypedGroup>();
  std::vector<PmBasic*> model;
  // Asked for null, this gives the first empty slot, so one helper serves both the membership
  // check and the comparison with getFirstNull.
  auto find = [&](PmBasic* o) {
    for (size_t i = 0; i < model.size(); ++i)
      if (model[i] == o) return static_cast<int>(i);
    return -1;
  };
  // A fixed seed makes the run repeatable, so a failing step number can be reached again.
  uint32_t state = 12345;
  auto next = [&](uint32_t n) {
    state = state * 1103515245u + 12345u;
    // Takes the high bits, since the low bits of a linear congruential generator repeat with short
    // periods.
    return (state >> 16) % n;
  };
  for (int step = 0; step < 4000; ++step) {
    PmBasic* o = next(10) == 0 ? nullptr : pool[next(12)].get();
    pm::Ref<PmBasic> ref(o);
    switch (next(7)) {
      case 0:
      case 1: {  // add
        g->add(ref);
        if (o && find(o) < 0) {
          int null = find(nullptr);
          if (null >= 0) model[size_t(null)] = o;
          else model.push_back(o);
        }
        break;
      }
      case 2: {  // insert
        // Reaches from 0 to two past the end: with four slots, 0 to 6, which covers occupied and
        // empty slots, the exact end and beyond.
        int position = static_cast<int>(next(static_cast<uint32_t>(model.size()) + 3));
        g->insert(position, ref);
        if (o && find(o) < 0) {
          if (position < static_cast<int>(model.size()) && !model[size_t(position)]) model[size_t(position)] = o;
          else if (position >= static_cast<int>(model.size())) model.push_back(o);
          else model.insert(model.begin() + position, o);
        }
        break;
      }
      case 3:
      case 4: {  // remove, with or without splice
        bool splice = next(2) == 0;
        g->remove(ref, splice);
        // A null operand matches the first empty slot, so removing null with splice takes that
        // hole out of the list.
        int at = find(o);
        if (at >= 0) {
          if (splice) model.erase(model.begin() + at);
          else model[size_t(at)] = nullptr;
        }
        break;
      }
      case 5: {  // replace
        PmBasic* now = pool[next(12)].get();
        g->replace(ref, pm::Ref<PmBasic>(now));
        int at = find(o);
        // No check is made that now is already listed, so one object can occupy two slots. A later
        // remove then clears only the first, and contains must go on answering true.
        if (at >= 0) model[size_t(at)] = now;
        break;
      }
      case 6: {  // sort by name now and then, clear rarely
        if (next(40) == 0) {
          g->clear();
          model.clear();
        } else if (next(4) == 0) {
          // An empty slot sorts as a tilde, which follows the lowercase letters in ASCII, so holes
          // gather at the end in both lists.
          auto name = [](PmBasic* b) { return b ? static_cast<Probe*>(b)->name : std::string("~"); };
          g->sort([&](int32_t order, PmBasic* a, PmBasic* b) {
            return name(a) < name(b) ? order : name(a) > name(b) ? -order : 0;
          });
          std::stable_sort(model.begin(), model.end(), [&](PmBasic* a, PmBasic* b) { return name(a) < name(b); });
        }
        break;
      }
    }
    ASSERT_EQ(slots(g.get()), model) << "step " << step;
    ASSERT_EQ(g->length, static_cast<int32_t>(model.size()));
    ASSERT_EQ(g->getFirstNull(), find(nullptr)) << "step " << step;
    for (auto& p : pool) ASSERT_EQ(g->contains(p.get()), find(p.get()) >= 0) << "step " << step;
  }
}
