#pragma once
// Test support for tweens: a private manager driven by hand (the scripted clock is the elapsed
// time given to each update pass), installed as the global manager for the static factories, and
// a log of callbacks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pebblemint/tweens/PmTween.h"
#include "pebblemint/tweens/PmTweenManager.h"

namespace tweentest {

class TweenTest : public ::testing::Test {
 protected:
  pm::Ref<PmTweenManager> manager = pm::make<PmTweenManager>();
  pm::Ref<PmTweenManager> savedGlobal;
  std::vector<std::string> log;

  void SetUp() override {
    savedGlobal = PmTween::globalManager;
    PmTween::globalManager = manager;
  }
  void TearDown() override {
    PmTween::globalManager = savedGlobal;
    manager->clear();
    manager->destroy();
  }

  // One update pass of `seconds`.
  void step(double seconds) { manager->update(seconds); }

  // A callback that writes "<what>" to the log.
  PmTweenCallback logs(const std::string& what) {
    return [this, what](PmTween*) { log.push_back(what); };
  }

  bool listed(PmTween* tween) const {
    for (auto& t : manager->_tweens)
      if (t.get() == tween) return true;
    return false;
  }

  std::string joined() const {
    std::string s;
    for (auto& e : log) s += (s.empty() ? "" : " ") + e;
    return s;
  }
};

}  // namespace tweentest
