// The players' menu cursors: movement and clamping, selecting and pressing widgets, the gathering
// reset with its lock, one active cursor, unplugged pads and the shared group.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "input/PadTestSupport.h"
#include "game/CursorButton.h"
#include "game/GlurbInteractable.h"
#include "game/PlayerCursors.h"
#include "game/glurbInput/GlurbInputManager.h"
#include "game/glurbInput/InputBindDat.h"
#include "game/glurbInput/PlayerInputObject.h"
#include "pebblemint/system/frontEnds/SignalFrontEnd.h"
#include "platform/xml/Xml.h"

namespace {

// A widget that records what the cursors do to it.
class TestWidget : public pm::Object, public CursorButton {
  PM_CLASS(TestWidget)
 public:
  double x = 0, y = 0, w = 0, h = 0;
  bool selected = false;
  std::vector<std::string> log;
  void construct(double x_ = 0, double y_ = 0, double w_ = 20, double h_ = 20) {
    x = x_, y = y_, w = w_, h = h_;
  }
  double set_x(double v) override { return x = v; }
  double set_y(double v) override { return y = v; }
  double get_x() override { return x; }
  double get_y() override { return y; }
  double get_width() override { return w; }
  double set_width(double v) override { return w = v; }
  double get_height() override { return h; }
  double set_height(double v) override { return h = v; }
  bool get_selected() override { return selected; }
  void select() override {
    selected = true;
    log.push_back("select");
  }
  void deselect() override {
    selected = false;
    log.push_back("deselect");
  }
  void press(InputButtons b) override {
    log.push_back(pm::enumName(b) + " by " + (GlurbInteractable::ActiveInput ? GlurbInteractable::ActiveInput->binding->name : "?"));
  }
};

pm::Ref<InputBindDat> keys(const std::string& name, const std::string& jump, const std::string& attack,
                           const std::string& l, const std::string& r, const std::string& u, const std::string& d) {
  auto doc = platform::Xml::parse("<data><controller name=\"" + name + "\" icon=\"1\" type=\"key\"><jump type=\"key\" id=\"" +
                                  jump + "\"/><attack type=\"key\" id=\"" + attack + "\"/><left type=\"key\" id=\"" + l +
                                  "\"/><right type=\"key\" id=\"" + r + "\"/><up type=\"key\" id=\"" + u +
                                  "\"/><down type=\"key\" id=\"" + d + "\"/></controller></data>");
  return pm::make<InputBindDat>(InputBindDat::controllers(*doc).front());
}

}  // namespace

PM_CLASS_DEF(TestWidget, pm::Object, "tests.TestWidget")

class PlayerCursorsTest : public inputtest::PadTest {
 protected:
  std::vector<pm::Ref<PlayerInputObject>> players;
  void SetUp() override {
    PadTest::SetUp();
    GlurbInputManager::onDisconnect = pm::make<GlurbInputManager::PlayerSignal>();
    for (auto set : {keys("one", "Q", "E", "A", "D", "W", "S"), keys("two", "SLASH", "PERIOD", "LEFT", "RIGHT", "UP", "DOWN"),
                     keys("three", "U", "O", "J", "L", "I", "K"), keys("four", "NUMPADSEVEN", "NUMPADNINE", "NUMPADFOUR",
                                                                     "NUMPADSIX", "NUMPADEIGHT", "NUMPADFIVE")}) {
      auto p = pm::make<PlayerInputObject>();
      p->setMappingsID(set, 0);
      players.push_back(p);
    }
  }
  void TearDown() override {
    PlayerCursors::destroyCursors();
    GlurbInputManager::onDisconnect = nullptr;
    GlurbInteractable::ActiveInput = nullptr;
    PadTest::TearDown();
  }
  // One step of the group: key events, the keyboard's update, then the group's update.
  void run(PlayerCursors& group, const std::vector<std::string>& down = {}, const std::vector<std::string>& up = {},
           double elapsed = 1.0 / 60) {
    keyStep(down, up);
    group.update(elapsed);
  }
  static std::pair<double, double> at(PlayerCursors& g, size_t i) {
    return {g._cursors[i]->position->x, g._cursors[i]->position->y};
  }
};

TEST_F(PlayerCursorsTest, ConstructionPlacesCursorsOnACircleAndBecomesTheSharedGroup) {
  auto start = pm::make<PmPoint>(100, 80);
  auto group = pm::make<PlayerCursors>(&players, PlayerCursors::ButtonList{}, start.get());
  EXPECT_EQ(PlayerCursors::Cursors, group);
  const double expected[4][2] = {{100, 96}, {116, 80}, {100, 64}, {84, 80}};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_NEAR(at(*group, i).first, expected[i][0], 1e-9);
    EXPECT_NEAR(at(*group, i).second, expected[i][1], 1e-9);
  }
  EXPECT_EQ(group->_cursors[1]->body->x, 108);
  EXPECT_EQ(group->_cursors[1]->eyes->y, 76);
  EXPECT_EQ(group->_cursors[2]->body->animation->get_frameIndex(), 2);
  // Members: body and eyes per cursor, then the tween manager.
  EXPECT_EQ(group->length, 9);
  // Without inputs: an empty group that does not replace the shared one.
  auto empty = pm::make<PlayerCursors>();
  EXPECT_TRUE(empty->_cursors.empty());
  EXPECT_EQ(PlayerCursors::Cursors, group);
}

TEST_F(PlayerCursorsTest, CursorsMoveAtTheirSpeedAndStopAtTheScreenEdges) {
  PlayerCursors::PointList positions;
  for (int i = 0; i < 4; ++i) positions.push_back(pm::make<PmPoint>(160, 90));
  auto group = pm::make<PlayerCursors>(&players, PlayerCursors::ButtonList{}, nullptr, &positions);
  EXPECT_EQ(group->_cursors[0]->position, positions[0]);  // the list's own points
  run(*group, {"D", "UP", "LEFT"}, {}, 0.5);
  EXPECT_EQ(at(*group, 0), std::make_pair(235.0, 90.0));
  EXPECT_NEAR(at(*group, 1).first, 160 - 0.707 * 75, 1e-9);
  EXPECT_NEAR(at(*group, 1).second, 90 - 0.707 * 75, 1e-9);
  EXPECT_EQ(group->_cursors[0]->eyes->x, 235 - 4 + 1.5);  // the eyes look the way it moves
  run(*group, {"A"}, {}, 1.0);  // left and right cancel
  EXPECT_EQ(at(*group, 0).first, 235.0);
  run(*group, {}, {"A"}, 1.0);
  EXPECT_EQ(at(*group, 0).first, 312.0);  // stopped with its whole body on the screen
  EXPECT_EQ(group->_cursors[0]->body->x, 304.0);
  run(*group, {"S"}, {"D"}, 2.0);
  EXPECT_EQ(at(*group, 0).second, 172.0);
  EXPECT_EQ(at(*group, 2), std::make_pair(160.0, 90.0));  // nobody moved it
}

TEST_F(PlayerCursorsTest, WidgetsUnderACursorAreSelectedPressedAndLaterDeselected) {
  auto a = pm::make<TestWidget>(100, 100, 20, 20), b = pm::make<TestWidget>(200, 100, 20, 20);
  PlayerCursors::PointList positions{pm::make<PmPoint>(120, 120), pm::make<PmPoint>(110, 110), pm::make<PmPoint>(0, 0),
                                     pm::make<PmPoint>(0, 0)};
  auto group = pm::make<PlayerCursors>(&players, PlayerCursors::ButtonList{a, b}, nullptr, &positions);
  run(*group, {"Q", "E"});  // on the edge counts; jump and attack in one step press twice, jump first
  EXPECT_EQ(a->log, (std::vector<std::string>{"select", "JumpButton by one", "AttackButton by one"}));
  a->log.clear();
  run(*group, {"D"}, {"Q", "E"}, 0.5);  // the first cursor leaves, the second still holds it
  EXPECT_TRUE(a->selected);
  EXPECT_TRUE(a->log.empty());
  run(*group, {"PERIOD", "RIGHT"}, {"D"}, 0.5);  // the second moves off before its press
  EXPECT_EQ(a->log, (std::vector<std::string>{"deselect"}));
  EXPECT_TRUE(b->log.empty());
}

TEST_F(PlayerCursorsTest, ResetLocksAndGathersTheCursorsUntilItsTweenEnds) {
  auto start = pm::make<PmPoint>(100, 80);
  auto widget = pm::make<TestWidget>(90, 70, 40, 40);
  auto group = pm::make<PlayerCursors>(&players, PlayerCursors::ButtonList{widget}, start.get());
  run(*group);
  EXPECT_TRUE(widget->selected);
  auto target = pm::make<PmPoint>(200, 100);
  group->reset(target.get(), nullptr, 0.5);
  EXPECT_TRUE(group->_locked);
  EXPECT_TRUE(group->_cursors[0]->bubble);
  run(*group, {"D", "Q"});
  EXPECT_FALSE(widget->selected);  // nobody clears its flag while locked
  EXPECT_EQ(widget->log, (std::vector<std::string>{"select", "deselect"}));
  run(*group, {}, {"D", "Q"});
  for (int i = 0; i < 40 && group->_locked; ++i) run(*group);
  EXPECT_FALSE(group->_locked);
  const double expected[4][2] = {{216, 100}, {200, 116}, {184, 100}, {200, 84}};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_NEAR(at(*group, i).first, expected[i][0], 1e-6);
    EXPECT_NEAR(at(*group, i).second, expected[i][1], 1e-6);
    EXPECT_FALSE(group->_cursors[i]->bubble);
  }
  EXPECT_EQ(group->length, 9);  // the bubbles are gone again
}

TEST_F(PlayerCursorsTest, CursorsGatheredAtTheScreenEdgeStayWholeOnIt) {
  // Started and gathered around points near the right and left edges (where the character and
  // stage selects gather them): every body stays inside the 320 x 180 screen.
  auto start = pm::make<PmPoint>(314, 10);
  auto group = pm::make<PlayerCursors>(&players, PlayerCursors::ButtonList{}, start.get());
  auto whole = [&] {
    for (const auto& c : group->_cursors) {
      EXPECT_GE(c->body->x, 0);
      EXPECT_GE(c->body->y, 0);
      EXPECT_LE(c->body->x + 16, 320);
      EXPECT_LE(c->body->y + 16, 180);
    }
  };
  run(*group);
  whole();
  auto left = pm::make<PmPoint>(6, 175);
  group->reset(left.get(), nullptr, 0.25);
  for (int i = 0; i < 40 && group->_locked; ++i) run(*group);
  EXPECT_FALSE(group->_locked);
  whole();
}

TEST_F(PlayerCursorsTest, OneActiveCursorAndUnpluggedPlayers) {
  auto widget = pm::make<TestWidget>(0, 0, 50, 50);
  PlayerCursors::PointList positions{pm::make<PmPoint>(10, 10), pm::make<PmPoint>(20, 20), pm::make<PmPoint>(200, 20),
                                     pm::make<PmPoint>(200, 40)};
  auto group = pm::make<PlayerCursors>(&players, PlayerCursors::ButtonList{widget}, nullptr, &positions);
  run(*group);
  EXPECT_TRUE(widget->selected);
  group->setOneActive(players[2]);
  EXPECT_FALSE(group->_cursors[0]->body->visible);
  EXPECT_TRUE(group->_cursors[2]->eyes->visible);
  run(*group, {"Q", "D"});
  EXPECT_FALSE(widget->selected);  // held only by hidden cursors
  EXPECT_EQ(at(*group, 0), std::make_pair(10.0, 10.0));  // hidden cursors do not move
  PmG::signals->stateSwitched->dispatch();
  EXPECT_TRUE(group->_cursors[0]->body->visible);
  EXPECT_FALSE(group->_activeCursor);
  // Unplugging the second player's pad takes their cursor; the others keep their looks.
  GlurbInputManager::onDisconnect->dispatch(players[1]);
  ASSERT_EQ(group->_cursors.size(), 3u);
  EXPECT_EQ(group->_cursors[1]->input, players[2]);
  EXPECT_EQ(group->_cursors[1]->body->animation->get_frameIndex(), 2);
  EXPECT_EQ(group->length, 7);
}

TEST_F(PlayerCursorsTest, ANewSharedGroupTakesThePreviousOneOffTheDisconnectSignal) {
  auto first = pm::make<PlayerCursors>(&players);
  auto second = pm::make<PlayerCursors>(&players);
  EXPECT_EQ(PlayerCursors::Cursors, second);
  EXPECT_EQ(GlurbInputManager::onDisconnect->handlers.size(), 1u);
  first->destroy();  // a screen destroying its members leaves the group whole
  EXPECT_EQ(first->_cursors.size(), 4u);
  PlayerCursors::destroyCursors();
  EXPECT_FALSE(PlayerCursors::Cursors);
  EXPECT_TRUE(GlurbInputManager::onDisconnect->handlers.empty());
  first->truDestroy();
}
