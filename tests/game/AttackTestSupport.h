#pragma once
// Test support for attacks: the glurb harness with a small attack file of test definitions, plain
// pictures for their sheets, and glurbs given an attack script and its arguments directly.
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <variant>

#include "game/Attack.h"
#include "game/AttackDataMap.h"
#include "game/AttackFunctions.h"
#include "game/GlurbArg.h"
#include "game/GlurbMemory.h"
#include "game/GlurbTestSupport.h"

namespace attacktest {

// One roster argument of a test glurb.
struct Arg {
  std::string key;
  std::variant<int32_t, double, std::string> value;
};

inline std::shared_ptr<GlurbArgMap> args(std::initializer_list<Arg> list) {
  auto map = std::make_shared<GlurbArgMap>();
  for (const Arg& a : list) {
    auto arg = pm::make<GlurbArg>();
    if (auto* i = std::get_if<int32_t>(&a.value)) arg->setInt(*i);
    else if (auto* f = std::get_if<double>(&a.value)) arg->setFloat(*f);
    else arg->setString(std::get<std::string>(a.value));
    (*map)[a.key] = arg;
  }
  return map;
}

// A square test sheet of 8 frames of `size` pixels in the graphics cache.
inline void cacheSheet(const std::string& id, int size) {
  if (PmG::bitmap->get(id)) return;
  auto bitmap = platform::BitmapData::create(size * 8, size, true, 0xFFFFFFFFu);
  auto graphic = PmG::bitmap->add(bitmap, false, id);
  graphic->persist = true;
  graphic->set_destroyOnNoUse(false);
}

}  // namespace attacktest

// The glurb harness with an attack file given as text.
class AttackTest : public GlurbTest {
 protected:
  void SetUp() override {
    GlurbTest::SetUp();
    attacktest::cacheSheet("test/a8.png", 8);
    attacktest::cacheSheet("test/a16.png", 16);
    LifetimeStats::get_Instance();
  }
  void TearDown() override {
    AttackDataMap::setInstance(nullptr);
    GlurbTest::TearDown();
  }

  // Loads the attack definitions (the `attack` elements, without the root).
  AttackDataMap* load(const std::string& attacks) {
    AttackDataMap::setInstance(AttackDataMap::fromXml("<attacks>" + attacks + "</attacks>"));
    return AttackDataMap::get_Instance();
  }
  AttackData* def(const std::string& name) { return AttackDataMap::get_Instance()->get(name); }

  // A glurb standing on the floor, running `script` with the arguments.
  pm::Ref<StepGlurb> scripted(int32_t id, const std::string& script, std::shared_ptr<GlurbArgMap> arguments,
                              double x = 100) {
    auto g = stepGlurb(id, {0}, x);
    settle(g.get());
    g->attackFunction = script;
    g->attackArguments = std::move(arguments);
    AttackFunctions::initializeAttack(script, g->attackMem.get());
    return g;
  }

  // One frame of the glurb's script, as the movement update runs it (a press when `pressed`).
  void frame(GlurbCharacter* g, bool pressed = false, double elapsed = 1.0 / 60) {
    if (pressed) {
      g->attacking = true;
      g->justAttacked = true;
    }
    g->attackGroup = AttackFunctions::callAttack(g->attackFunction, elapsed, g->attackGroup, g);
    g->justAttacked = false;
  }

  // The living attacks of the glurb, in member order.
  std::vector<Attack*> living(GlurbCharacter* g) {
    std::vector<Attack*> out;
    g->attackGroup->forEach([&](PmBasic* m) {
      auto* a = dynamic_cast<Attack*>(m);
      if (a && a->exists && a->alive) out.push_back(a);
    });
    return out;
  }
  int count(GlurbCharacter* g, const std::string& name) {
    int n = 0;
    for (Attack* a : living(g)) n += a->name == name;
    return n;
  }
};
