// The remaining actions: group, randomwait, the motion commands, randomanimprogress and sound.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "StageTestSupport.h"
#include "game/glurbLevel/OneShotMotion.h"
#include "pebblemint/animation/PmAnimation.h"
#include "pebblemint/animation/PmAnimationController.h"

using stagetest::StageTest;
using coretest::TraceCapture;

class MoreActions : public StageTest {
 protected:
  void advance(double seconds) {
    for (int i = 0; i < std::lround(seconds * 60); ++i) frame();
  }
};

TEST_F(MoreActions, GroupAndRandomWait) {
  TraceCapture t;
  auto s = build(R"(<level><sprite id="o">
      <event id="g"><group><stopmotion id="G1"/><stopmotion id="G2"/></group></event>
      <event id="r"><randomwait range=".5-1"><stopmotion id="R"/></randomwait></event>
      <event id="single"><randomwait range="2"><stopmotion id="S"/></randomwait></event></sprite></level>)");
  auto* o = dynamic_cast<ILevelObject*>(s->named.at("o").get());
  o->triggerEvent("g");
  EXPECT_EQ(t.lines(), (std::vector<std::string>{"Unknown motion ID: G1", "Unknown motion ID: G2"}));
  t.clear();
  o->triggerEvent("r");
  advance(0.45);
  EXPECT_EQ(t.count("Unknown motion ID: R"), 0);
  advance(0.6);
  EXPECT_EQ(t.count("Unknown motion ID: R"), 1);
  o->triggerEvent("single");  // "2" is the range 0 to 2
  advance(2.05);
  EXPECT_EQ(t.count("Unknown motion ID: S"), 1);
}

TEST_F(MoreActions, MotionCommands) {
  auto s = build(R"(<level><sprite id="o">
      <motion id="m" type="oneShot" xVelocity="60" yVelocity="0" duration="1" active="false"/>
      <event id="start"><startmotion id="m"/></event><event id="stop"><stopmotion id="m"/></event>
      <event id="reverse"><reversemotion id="m"/></event><event id="reset"><resetmotion id="m"/></event></sprite></level>)");
  auto* o = dynamic_cast<ILevelObject*>(s->named.at("o").get());
  PmSprite* sprite = s->named.at("o").get();
  auto run = [&](double sec) {
    for (int i = 0; i < std::lround(sec * 60); ++i) s->update(1.0 / 60);
  };
  run(0.5);
  EXPECT_EQ(sprite->x, 0);
  o->triggerEvent("start");
  run(0.5);
  EXPECT_NEAR(sprite->x, 30, 1e-9);
  o->triggerEvent("reverse");
  run(0.25);
  EXPECT_NEAR(sprite->x, 15, 1e-9);
  o->triggerEvent("stop");
  run(0.25);
  EXPECT_EQ(sprite->x, 0);
  o->triggerEvent("reset");
  run(2);
  EXPECT_NEAR(sprite->x, 60, 1e-9);
}

TEST_F(MoreActions, RandomAnimProgressAndSound) {
  installFixture("meadow");
  PmG::sound = pm::make<SoundFrontEnd>();
  auto s = build(R"(<level><sprite id="o"><graphic src="sun.png" width="32" height="32">
      <animation name="spin" frames="0-5" frameRate="1"/></graphic>
      <event id="jump"><randomanimprogress/></event><event id="noise"><sound src="no such sound.ogg"/></event></sprite>
      <sprite id="plain" image="cloud.png"><event id="jump"><randomanimprogress/></event></sprite></level>)");
  auto* o = dynamic_cast<ILevelObject*>(s->named.at("o").get());
  PmAnimation* anim = s->named.at("o")->animation->get_curAnim();
  std::set<int> seen;
  for (int i = 0; i < 60; ++i) {
    o->triggerEvent("jump");
    seen.insert(anim->curFrame);
  }
  EXPECT_GT(seen.size(), 3u);
  EXPECT_FALSE(anim->finished);  // it keeps running from there
  // A sprite without an animation and a sound that does not exist change nothing.
  dynamic_cast<ILevelObject*>(s->named.at("plain").get())->triggerEvent("jump");
  o->triggerEvent("noise");
}
