// The stage builder: document order, collision groups, sizes and graphics, spawn points,
// prefabs, foreground groups and the faults a stage file can hold.
#include <gtest/gtest.h>

#include "StageTestSupport.h"
#include "game/glurbLevel/LevelDataMap.h"
#include "pebblemint/animation/PmAnimation.h"
#include "pebblemint/animation/PmAnimationController.h"

using stagetest::StageTest;
using coretest::TraceCapture;

class Builder : public StageTest {
 protected:
  void SetUp() override {
    StageTest::SetUp();
    // The stages below name their images by bare file name; they are found in this fixture's
    // folder, which the trace lines also name.
    installFixture("meadow");
  }
};

TEST_F(Builder, BuildsInDocumentOrderIntoItsGroups) {
  TraceCapture t;
  auto s = build(R"(<level>
      <sprite id="bg" image="sky.png"/>
      <box id="b" x="0" y="140" width="320" height="40" image="ground.png"/>
      <platform id="p" x="10" y="100" width="64"/>
      <group id="g" x="100" y="20"><sprite id="inner" x="5" y="6" image="cloud.png"/>
        <spawn x="100" y="50" width="20"/></group>
      <trigger id="t" x="1" y="2" width="3.5" height="4.5"><trivia>a note</trivia></trigger>
      <hazard id="h" width="5" height="6" type="knockback" amount="1"/>
      <group id="fg" foreground="yes"><sprite image="tufts.png"/></group>
      <group id="plain" foreground="False"/>
      <unknownThing/>
    </level>)");
  // Members in document order; spawns and foreground groups stay out of the tree.
  std::vector<std::string> order;
  // The map of names says nothing about document order, so the order is read from the group's
  // members, each matched to its name by identity. Only the stage's direct members count: inner
  // sits inside g and is therefore not in the list.
  for (int i = 0; i < s->get_length(); ++i) {
    for (const auto& [name, o] : s->named)
      if (o.get() == s->group->memberAt(i).get()) order.push_back(name);
  }
  EXPECT_EQ(order, (std::vector<std::string>{"bg", "b", "p", "g", "t", "h", "plain"}));
  EXPECT_EQ(s->boxes->length, 1);
  EXPECT_EQ(s->platforms->length, 1);
  EXPECT_EQ(s->triggers->length, 1);
  EXPECT_EQ(s->hazards->length, 1);
  EXPECT_EQ(s->foreground->length, 1);
  // The foreground group can still be found by its name, though it is held in the foreground list
  // and not in the stage's own group.
  EXPECT_EQ(s->named.at("fg").get(), s->foreground->memberAt(0).get());
  // Positions: members of a group are offset by it, spawn areas are not.
  EXPECT_EQ(s->named.at("inner")->x, 105);
  // Both stand in the group at x = 100: the sprite written at 5 lands at 105, while the spawn
  // written at 100 stays there and does not move to 200.
  EXPECT_EQ(s->spawnPoints.at(0)->x, 100);
  // Sizes: a platform is one pixel high; an area keeps its element's size.
  EXPECT_EQ(s->named.at("p")->height, 1);
  // The fraction is kept, not rounded to whole pixels.
  EXPECT_EQ(s->named.at("t")->width, 3.5);
  EXPECT_EQ(s->named.at("b")->width, 320);
  EXPECT_FALSE(s->named.at("bg")->get_solid());
  // An element the builder does not know costs one trace line and is skipped; the rest of the
  // stage is still built. This holds inside a piece as well as at the top level.
  EXPECT_EQ(t.count("Invalid node in level data: trivia in folder: assets/levels/meadow/"), 1);
  EXPECT_EQ(t.count("Invalid node in level data: unknownThing in folder: assets/levels/meadow/"), 1);
}

TEST_F(Builder, GraphicsFramesAndAnimations) {
  // sun.png is 192 × 32.
  auto s = build(R"(<level>
      <sprite id="square"><graphic src="sun.png" width="16"/></sprite>
      <sprite id="whole"><graphic src="sun.png"/></sprite>
      <sprite id="tall"><graphic src="sun.png" height="8"/></sprite>
      <sprite id="anim" x="3"><graphic src="sun.png" width="32" height="32" alpha=".5" flipX="False">
        <animation name="a" frames="1-2"/><animation name="b" frames="3" framerate="30" loop="FALSE"/></graphic></sprite>
      <box id="box" image="sun.png" width="10" height="10"/>
      <sprite id="flags" enabled="TRUE" renderoffset="1" offsetX="3" offsetY="-2"/>
      <sprite id="off" enabled="1"/>
    </level>)");
  // A width alone gives square frames (16 × 16), and neither size gives the whole image. A height
  // alone gives frames 32 wide, which is the image's height and not its width of 192.
  auto frame = [&](const char* n) { return std::make_pair(s->named.at(n)->frameWidth, s->named.at(n)->frameHeight); };
  EXPECT_EQ(frame("square"), std::make_pair(16, 16));
  EXPECT_EQ(frame("whole"), std::make_pair(192, 32));
  EXPECT_EQ(frame("tall"), std::make_pair(32, 8));
  PmSprite* anim = s->named.at("anim").get();
  // The animation written first is the current one after the build, without any action asking for
  // it.
  EXPECT_EQ(anim->animation->get_name().value_or(""), "a");
  // No rate is written for this animation, so 8 is the default.
  EXPECT_EQ(anim->animation->getByName("a")->frameRate, 8);
  EXPECT_EQ(anim->animation->getByName("b")->frameRate, 8);  // frameRate is case-sensitive
  // The value of loop, unlike the attribute names, is read without regard to case.
  EXPECT_FALSE(anim->animation->getByName("b")->looped);
  EXPECT_EQ(anim->alpha, 0.5);
  EXPECT_TRUE(anim->flipX);
  EXPECT_EQ(s->named.at("box")->width, 10);
  // On a box, width and height set the body only: the image stays one frame of its full 192
  // pixels.
  EXPECT_EQ(s->named.at("box")->frameWidth, 192);
  PmSprite* flags = s->named.at("flags").get();
  EXPECT_TRUE(flags->exists);
  EXPECT_EQ(flags->offset->x, 3);
  EXPECT_EQ(flags->offset->y, -2);
  // The named map holds plain sprites, so the cast is needed to reach the parts of a stage piece.
  EXPECT_EQ(dynamic_cast<LevelObject*>(flags)->_parts.renderOffset, 1);
  // "TRUE" enables a piece but "1" does not: the sprite is built and named, yet does not exist for
  // the engine.
  EXPECT_FALSE(s->named.at("off")->exists);
}

TEST_F(Builder, SpawnPoints) {
  auto one = build(R"(<level><spawn x="18" y="50" width="284"/></level>)");
  std::vector<double> xs;
  for (int i = 0; i < 4; ++i) {
    // The argument is a fraction of the spawn width. For i = 0 it is 0.125, and 18 + 0.125 × 284 =
    // 53.5.
    PmPoint* p = one->getSpacedSpawn((i + 0.5) / 4);
    xs.push_back(p->x);
    EXPECT_EQ(p->y, 50);
    // put() gives the point back, so its coordinates are read before this.
    p->put();
  }
  EXPECT_EQ(xs, (std::vector<double>{53.5, 124.5, 195.5, 266.5}));
  auto two = build(R"(<level><spawn x="0" y="10" width="100"/><spawn x="200" y="20" width="300"/></level>)");
  PmPoint* p = two->getSpacedSpawn(0.5);
  // Areas count by their width, laid end to end: half of 100 + 300 is 200, the first area takes up
  // 100 of it, and the remaining 100 leads to 200 + 100 = 300 in the second.
  EXPECT_EQ(std::make_pair(p->x, p->y), std::make_pair(300.0, 20.0));
  p->put();
  auto even = build(R"(<level><spawn x="0" y="10" width="100"/><spawn x="200" y="20" width="100"/></level>)");
  p = even->getSpacedSpawn(0.25);
  // A quarter of the joint width of 200 is 50, inside the first area.
  EXPECT_EQ(p->x, 50);
  p->put();
  p = even->getSpacedSpawn(0.5);
  EXPECT_EQ(std::make_pair(p->x, p->y), std::make_pair(100.0, 10.0));  // the border belongs to the first
  p->put();
  p = even->getSpacedSpawn(2);
  EXPECT_EQ(std::make_pair(p->x, p->y), std::make_pair(300.0, 20.0));  // past the end: the last area's end
  p->put();
  // The place is random, so it is drawn many times. Each point must lie in one of the areas at
  // that area's own y, never in the gap between x = 100 and 200.
  for (int i = 0; i < 50; ++i) {
    p = two->getRandomSpawn();
    EXPECT_TRUE((p->y == 10 && p->x >= 0 && p->x <= 100) || (p->y == 20 && p->x >= 200 && p->x <= 500));
    p->put();
  }
  // Without spawn areas: the screen centre.
  auto none = build("<level/>");
  p = none->getSpacedSpawn(0.5);
  EXPECT_EQ(std::make_pair(p->x, p->y), std::make_pair(160.0, 90.0));
  p->put();
  p = none->getRandomSpawn();
  EXPECT_EQ(std::make_pair(p->x, p->y), std::make_pair(160.0, 90.0));
  p->put();
}

TEST_F(Builder, PrefabsAndNames) {
  TraceCapture t;
  auto s = build(R"(<level><prefabs><sprite prefabid="rock" image="cloud.png"/><box prefabid="crate" width="4" height="4"/></prefabs>
      <group x="50" y="0"><prefab id="rock" x="1" y="2" nameID="first"/></group>
      <prefab id="rock" x="3" y="4"/>
      <prefab id="crate" x="0" y="0"/>
      <prefab id="ghost" x="0" y="0"/></level>)");
  // The prefabs element adds no member of its own, so the first member is the group and the cast
  // holds.
  auto* group = static_cast<LevelObjectGroup*>(s->group->memberAt(0).get());
  // A prefab spawned in a group is offset like any other member: 50 + 1 = 51.
  EXPECT_EQ(static_cast<PmSprite*>(group->group->memberAt(0).get())->x, 51);
  // The written id stays on the template: a later spawn without a name takes it over.
  EXPECT_EQ(s->named.at("first")->x, 3);
  EXPECT_EQ(s->boxes->length, 1);
  // An unknown prefab is reported once and left out, while the pieces around it are built.
  EXPECT_EQ(t.count("Unknown prefab: ghost"), 1);
  // Each match builds from its own copy: the next build from the same record starts clean.
  installFixture("casino");
  auto record = LevelDataMap::loadData("casino");
  auto spawnText = [&](GlurbLevel* level) { return level->prefabs.at("confetti")->get("id"); };
  auto m1 = record->makeLevel();
  // The name given here is written to the template as its id, in m1's copy only; m2, made
  // afterwards from the same record, must not see it.
  m1->spawnPrefab("confetti", nullptr, 1, 2, std::string("named"));
  EXPECT_EQ(spawnText(m1.get()), std::optional<std::string>("named"));
  auto m2 = record->makeLevel();
  EXPECT_EQ(spawnText(m2.get()), std::nullopt);
  // The record's own document is checked as well: no position from a spawn may be left on its
  // template.
  EXPECT_FALSE(record->readLevel()->firstElement("prefabs")->firstElement()->has("x"));
}

TEST_F(Builder, FaultsRaiseWithTheirMessage) {
  struct Case {
    const char* xml;
    const char* error;
  };
  // Each level is as small as its fault allows, with the attributes read earlier filled in: the
  // box has a width so that the missing height is what gets reported. The prefab named loop spawns
  // itself from an instant event, which runs during the build, so it must end in an error and not
  // in endless recursion.
  const Case cases[] = {
      {"<level><box width=\"3\"/></level>", "box is missing attribute height"},
      {"<level><platform/></level>", "platform is missing attribute width"},
      {"<level><repeater delay=\"1\"/></level>", "repeater is missing attribute randomness"},
      {"<level><prefab id=\"x\" x=\"1\"/></level>", "prefab is missing attribute y"},
      {"<level><prefabs><sprite/></prefabs></level>", "sprite is missing attribute prefabid"},
      {"<level><sprite><graphic/></sprite></level>", "graphic is missing attribute src"},
      {"<level><sprite><graphic src=\"sun.png\"><animation name=\"a\"/></graphic></sprite></level>",
       "animation is missing attribute frames"},
      {"<level><sprite><effect type=\"flicker\"/></sprite></level>", "effect is missing attribute speed"},
      {"<level><prefabs><sprite prefabid=\"loop\"><event id=\"e\" instant=\"true\"><spawnprefab id=\"loop\" x=\"0\" y=\"0\"/></event></sprite></prefabs>"
       "<prefab id=\"loop\" x=\"0\" y=\"0\"/></level>",
       "prefab loop spawns itself without end"},
      {"<level><box width=\"100000\" height=\"100000\"/></level>", "Invalid bitmap size 100000x100000"},
  };
  for (const auto& c : cases) {
    try {
      build(c.xml);
      // Reached only when nothing was thrown. It records the failure without leaving the loop, so
      // the remaining cases still run.
      ADD_FAILURE() << c.xml;
    } catch (const pm::Error& e) {
      // The whole message is compared, not a part of it, and the stage text is printed to tell
      // which case failed.
      EXPECT_EQ(std::string(e.what()), c.error) << c.xml;
    }
  }
}
