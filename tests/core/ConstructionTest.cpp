/*
 * Checks the object model through small classes: two-step construction, class information,
 * interfaces and properties reached by name. Base and Derived append to one shared log from
 * construct and set_x, which makes the order of calls visible. Derived's setter doubles its input,
 * so a stored value also tells which setter ran.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Dynamic.h"
#include "core/Object.h"
#include "core/Property.h"

namespace {

// Shared by all tests here and never emptied by the classes, so a test that reads it clears it
// first.
std::vector<std::string> g_log;

// The base's constructor body calls a virtual setter; the subclass's field default must already
// be in place and its override must run.
class Base : public pm::Object {
  PM_CLASS(Base)
 public:
  void construct(double x = 5) {
    g_log.push_back("Base.construct");
    // A virtual call from a C++ constructor of Base would stop at Base::set_x; from construct(),
    // an ordinary method, it reaches the subclass's override.
    set_x(x);
  }
  virtual double set_x(double v) {
    g_log.push_back("Base.set_x");
    return x_ = v;
  }
  double get_x() const { return x_; }
  bool alive = true;

 protected:
  double x_ = 0;
};
PM_CLASS_DEF(Base, pm::Object, "tests.Base", PM_PROP(x, get_x, set_x), PM_FIELD(alive))

class Derived : public Base {
  PM_CLASS(Derived)
 public:
  void construct(double x = 7, std::string name = "d") {
    // The base body is called explicitly and first, which puts its log lines ahead of Derived's
    // own.
    Base::construct(x);
    g_log.push_back("Derived.construct " + name);
  }
  double set_x(double v) override {
    g_log.push_back("Derived.set_x scale=" + std::to_string(scale_));
    return x_ = v * scale_;
  }
  int get_count() const { return count_; }
  int set_count(int c) { return count_ = c; }

 private:
  int scale_ = 2;  // a field default the base's constructor body depends on
  int count_ = 0;
};
PM_CLASS_DEF(Derived, Base, "tests.sub.Derived", PM_PROP(count, get_count, set_count))

class Abstract : public pm::Object {
  PM_CLASS(Abstract)
 public:
  // Left pure so that the class has no instances, which canCreate() must report.
  virtual void f() = 0;
};
PM_CLASS_DEF(Abstract, pm::Object, "tests.Abstract")

struct IThing : pm::Interface {
  PM_INTERFACE(IThing)
  virtual int thing() = 0;
};
PM_INTERFACE_DEF(IThing, "tests.IThing")

class Thing : public pm::Object, public IThing {
  PM_CLASS(Thing)
 public:
  int thing() override { return 42; }
};
PM_CLASS_DEF(Thing, pm::Object, "tests.Thing")

TEST(Construction, ConstructorBodyReachesTheMostDerivedOverride) {
  g_log.clear();
  auto d = pm::make<Derived>(3.0, std::string("z"));
  // Base.set_x is absent because the override replaces it without calling it; scale=2 proves the
  // field default was set before Base::construct ran.
  EXPECT_EQ(g_log, (std::vector<std::string>{"Base.construct", "Derived.set_x scale=2", "Derived.construct z"}));
  // 3.0 passes through the doubling setter once: 3 * 2 = 6.
  EXPECT_EQ(d->get_x(), 6);
}

TEST(ClassInfo, NamesIsAAndDefaultInstances) {
  auto& info = Derived::staticClass();
  EXPECT_EQ(info.fullName(), "tests.sub.Derived");
  EXPECT_EQ(info.simpleName(), "Derived");
  auto d = pm::make<Derived>();
  auto b = pm::make<Base>();
  EXPECT_TRUE(Base::staticClass().isInstance(d.get()));
  EXPECT_FALSE(Derived::staticClass().isInstance(b.get()));
  // Null is an instance of no class, and asking is allowed.
  EXPECT_FALSE(Base::staticClass().isInstance(nullptr));
  // Compared by address: an object reports the very same class record that staticClass() returns.
  EXPECT_EQ(&d->getClass(), &Derived::staticClass());

  g_log.clear();
  pm::Ref<pm::Object> made = info.createInstance();
  ASSERT_TRUE(made);
  EXPECT_EQ(&made->getClass(), &info);
  EXPECT_EQ(static_cast<Derived*>(made.get())->get_x(), 14);  // default argument 7, doubled
  EXPECT_FALSE(Abstract::staticClass().canCreate());

  auto t = pm::make<Thing>();
  EXPECT_TRUE(IThing::staticClass().isInstance(t.get()));
  EXPECT_FALSE(IThing::staticClass().isInstance(b.get()));
  // The interface reference counts on the object itself, so together with t the count is 2.
  pm::Ref<IThing> asInterface = t.get();
  EXPECT_EQ(t->refCount(), 2);
  EXPECT_EQ(asInterface->thing(), 42);
}

TEST(Properties, ByNameRunGetterAndSetterAndAreInherited) {
  auto d = pm::make<Derived>();
  // x is declared on Base, yet the set runs Derived's override: 10 * 2 = 20.
  d->setProperty("x", 10);
  EXPECT_EQ(d->get_x(), 20);  // through the overriding setter
  EXPECT_EQ(d->getProperty("x"), pm::Dynamic(20.0));
  d->setProperty("count", 3.9);  // a float to an int property truncates
  EXPECT_EQ(d->get_count(), 3);
  d->setProperty("alive", false);
  EXPECT_FALSE(d->alive);
  EXPECT_TRUE(d->hasProperty("alive"));
  EXPECT_FALSE(d->hasProperty("nothing"));
  // Setting an unknown name throws instead of adding a property.
  EXPECT_THROW(d->setProperty("nothing", 1), pm::Error);
  auto b = pm::make<Base>();
  // Inheritance goes one way: count belongs to Derived, so a plain Base lacks it.
  EXPECT_FALSE(b->hasProperty("count"));
}

}  // namespace
