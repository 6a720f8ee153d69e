// Player input objects: binding to the first set that names the pad, the action flags and their
// edges, and the attract demo.
#include <gtest/gtest.h>

#include "PadTestSupport.h"
#include "game/glurbInput/InputBindDat.h"
#include "game/glurbInput/PlayerInputObject.h"
#include "game/glurbInput/PlayerInputSource.h"
#include "pebblemint/math/PmRandom.h"
#include "platform/xml/Xml.h"

using inputtest::PadTest;

namespace {

// Wraps the given elements in a one-controller document, parses it and builds a set from that
// first controller. The body goes in as raw XML, so it must be well-formed on its own.
pm::Ref<InputBindDat> set(const std::string& body, const std::string& type = "pad", const std::string& name = "s") {
  auto doc = platform::Xml::parse("<data><controller name=\"" + name + "\" icon=\"1\" type=\"" + type + "\">" + body +
                                  "</controller></data>");
  return pm::make<InputBindDat>(InputBindDat::controllers(*doc).front());
}

// The ids are the same key names the tests hand to keyStep, so "Q" there drives jump here.
const char* const WASD =
    R"(<jump type="key" id="Q"/><attack type="key" id="E"/><swap type="key" id="R"/><start type="key" id="T"/>
       <left type="key" id="A"/><right type="key" id="D"/><up type="key" id="W"/><down type="key" id="S"/>)";

}  // namespace

// Adds nothing to PadTest; TEST_F needs a class of the suite's name. The inherited SetUp installs
// a new keyboard each time, so no held key carries over from one test to the next.
class PlayerInputObjectTest : public PadTest {};

TEST_F(PlayerInputObjectTest, APadTakesTheFirstSetThatNamesIt) {
  // The pad record must exist before the player is made, because the player's ids and binding are
  // checked straight after construction.
  addPad(4, 12, 8, "06A3", "0471");
  auto other = set(R"(<usbdata vendor="045e" product="any"/><jump type="button" id="1"/>)", "pad", "other");
  auto first = set(R"(<usbdata vendor="06a3" product="0471"/><jump type="button" id="2"/>)", "pad", "first");
  auto second = set(R"(<usbdata vendor="06A3" product="any"/><jump type="button" id="3"/>)", "pad", "second");
  // Order decides: "other" fails on the vendor, "first" matches, and "second" would match too
  // through its "any" product but comes later. The ids differ in letter case between pad and sets,
  // so the match must ignore case.
  std::vector<pm::Ref<InputBindDat>> list{other, first, second};
  auto player = pm::make<PlayerInputObject>(4, &list);
  EXPECT_EQ(player->vendorID, "06a3");
  EXPECT_EQ(player->productID, "0471");
  EXPECT_EQ(player->binding, first);
  EXPECT_TRUE(player->mapped);
  EXPECT_FALSE(player->isKeymapped);
  ASSERT_EQ(player->jumpBinding.size(), 1u);
  EXPECT_NE(player->jumpBinding[0], first->jumpBinds[0]);  // the player's own copy
  // Button 2 was never set, so step records it as up last time and down now, which gives both the
  // held flag and the edge.
  step(4, {{2, true}});
  player->updateInputs();
  EXPECT_TRUE(player->jumpDown);
  EXPECT_TRUE(player->jumpPressed);
  EXPECT_EQ(player->getFidget(), 1);

  // Two players on one set share no mapping state.
  auto twin = pm::make<PlayerInputObject>(4, &list);
  EXPECT_NE(twin->jumpBinding[0], player->jumpBinding[0]);

  // "any" stands for the product alone: no set in the list names vendor 1234, so buttons held on
  // this pad raise no flag.
  addPad(5, 12, 8, "1234", "5678");
  auto unknown = pm::make<PlayerInputObject>(5, &list);
  EXPECT_FALSE(unknown->mapped);
  step(5, {{0, true}, {1, true}});
  unknown->updateInputs();
  EXPECT_FALSE(unknown->jumpDown || unknown->jumpPressed || unknown->left || unknown->startPressed);
}

TEST_F(PlayerInputObjectTest, KeyboardPlayerFlagsFollowHeldAndEdgeRules) {
  auto player = pm::make<PlayerInputObject>();
  EXPECT_FALSE(player->mapped);
  player->setMappingsID(set(WASD, "key"), 0);
  EXPECT_TRUE(player->isKeymapped);
  keyStep({"Q", "E", "R", "T", "A", "W"});
  player->updateInputs();
  EXPECT_TRUE(player->jumpDown && player->jumpPressed && !player->jumpReleased);
  EXPECT_TRUE(player->attackDown && player->attackPressed);
  EXPECT_TRUE(player->swapPressed);
  EXPECT_TRUE(player->startDown && player->startPressed);
  EXPECT_TRUE(player->left && player->leftPressed);
  EXPECT_TRUE(player->upDown && player->upPressed);
  EXPECT_FALSE(player->right || player->downDown);
  // Q goes up and D and S go down, while E, R, T, A and W stay held. Held keys keep their down
  // flags but lose their pressed ones.
  keyStep({"D", "S"}, {"Q"});
  player->updateInputs();
  EXPECT_TRUE(!player->jumpDown && !player->jumpPressed && player->jumpReleased);
  EXPECT_TRUE(player->attackDown && !player->attackPressed);
  EXPECT_FALSE(player->swapPressed);
  EXPECT_TRUE(player->startDown && !player->startPressed);
  EXPECT_TRUE(player->right && player->rightPressed && player->left);  // both held
  EXPECT_TRUE(player->downDown && player->downPressed);
  // A step without key events still updates the keyboard, which ends the edges of the step before
  // even though D and S remain held.
  keyStep();
  player->updateInputs();
  EXPECT_FALSE(player->jumpReleased || player->rightPressed || player->downPressed);
}

TEST_F(PlayerInputObjectTest, AttractDemoStartsAfterIdleTimeAndEndsOnInput) {
  auto player = pm::make<PlayerInputObject>();
  player->setMappingsID(set(WASD, "key"), 0);
  player->activateAttract(1);
  EXPECT_TRUE(player->isAttract());
  EXPECT_EQ(player->attractTimer, 9);
  // Start and swap held are no activity: the idle time still runs out.
  keyStep({"T", "R"});
  // A quarter second adds up exactly in floating point: 9.25, 9.5, 9.75, 10, 10.25. The fifth call
  // is therefore the first to pass the start time. The limit of 200 calls ends the loop should the
  // timer stand still.
  PmG::elapsed = 0.25;
  int calls = 0;
  while (player->attractTimer <= PlayerInputObject::ATTRACTSTART && calls < 200) {
    player->updateInputs();
    keyStep();
    ++calls;
  }
  EXPECT_EQ(calls, 5);  // 10 exactly is not yet above the start time
  keyStep({}, {"T", "R"});  // held during the demo, they would end it
  keyStep();
  // A fixed seed makes whatever is drawn from PmG::random repeat on every run.
  PmG::random->set_initialSeed(12345);
  const double before = player->attractTimer;
  bool walked = false, jumped = false;
  // One call may show neither a walk nor a jump, so both are gathered over many calls.
  for (int i = 0; i < 600; ++i) {
    player->updateInputs();
    walked = walked || player->left || player->right;
    jumped = jumped || player->jumpPressed;
    EXPECT_FALSE(player->swapPressed);
  }
  EXPECT_EQ(player->attractTimer, before);  // the demo does not advance the timer
  EXPECT_TRUE(walked);
  EXPECT_TRUE(jumped);
  // T was released before these calls, so a fresh read of the mappings would have cleared this
  // flag.
  EXPECT_TRUE(player->startDown);  // left as it was when the demo began
  // A held mapping ends the demo from the next call on.
  keyStep({"A"});
  player->updateInputs();
  // The call that notices the key only resets the timer as far as is checked here; the flags are
  // checked after the following call.
  EXPECT_EQ(player->attractTimer, 0);
  player->updateInputs();
  EXPECT_TRUE(player->left);
  EXPECT_FALSE(player->right);
  EXPECT_FALSE(player->jumpDown);
}

TEST_F(PlayerInputObjectTest, DisablingAttractShowsTheRealMappingsAtOnce) {
  auto player = pm::make<PlayerInputObject>();
  player->setMappingsID(set(WASD, "key"), 0);
  player->activateAttract(0);
  // Above the start time of 10, so the player is in the demo without waiting out the idle time.
  player->attractTimer = 11;
  player->right = player->jumpDown = true;  // as a demo would leave them
  keyStep({"A"});
  // No updateInputs follows, so disableAttract itself has to refresh the flags; the key step must
  // come before it.
  player->disableAttract();
  EXPECT_FALSE(player->isAttract());
  EXPECT_EQ(player->attractTimer, 0);
  EXPECT_TRUE(player->left);
  EXPECT_FALSE(player->right);
  EXPECT_FALSE(player->jumpDown);
  player->enableAttract();
  EXPECT_EQ(player->attractTimer, 0);
}

TEST_F(PlayerInputObjectTest, SourcesCompareByConstructorAndPlayer) {
  // Both players are built alike, so their sources can differ only by which object they hold, not
  // by its contents.
  auto a = pm::make<PlayerInputObject>();
  auto b = pm::make<PlayerInputObject>();
  EXPECT_EQ(PlayerInputSource::Local(a), PlayerInputSource::Local(a));
  EXPECT_FALSE(PlayerInputSource::Local(a) == PlayerInputSource::Local(b));
  EXPECT_EQ(PlayerInputSource::Remote(), PlayerInputSource::Remote());
  EXPECT_FALSE(PlayerInputSource::Remote() == PlayerInputSource::Local(a));
  EXPECT_EQ(PlayerInputSource::Local(a).name(), "Local");
}
