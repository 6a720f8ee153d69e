// Mouse targets on the display list (hit testing), over/out/down/up delivery with bubbling, and
// where the stage's alignment puts its frame.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"

using namespace platform;

namespace {

pm::Ref<Sprite> box(const std::string& name, double x, double y, double w, double h) {
  auto s = pm::make<Sprite>();
  s->name = name;
  s->graphics.beginFill(0xFFFFFF);
  s->graphics.drawRect(x, y, w, h);
  s->graphics.endFill();
  return s;
}

std::string nameOf(DisplayObject* o, Stage* stage) { return o == stage ? "stage" : o ? o->name : "null"; }

}  // namespace

TEST(MouseTargets, HitTestingTable) {
  auto stage = pm::make<Stage>(100, 100, 0);
  stage->name = "stage";
  auto a = box("a", 10, 10, 30, 30);
  stage->addChild(*a);

  // Over a's right half: a sprite the mouse passes through.
  auto ghost = box("ghost", 30, 10, 10, 10);
  ghost->mouseEnabled = false;
  stage->addChild(*ghost);

  // Like the cursor layer: neither it nor its children take events.
  auto layer = pm::make<Sprite>();
  layer->name = "layer";
  layer->mouseEnabled = layer->mouseChildren = false;
  auto cursor = pm::make<Bitmap>(BitmapData::create(5, 5, true, 0xFFFFFFFF));
  cursor->x = 12, cursor->y = 30;
  layer->addChild(*cursor);
  stage->addChild(*layer);

  // A group whose children count as itself.
  auto group = box("group", 50, 10, 5, 5);
  group->mouseChildren = false;
  auto part = box("part", 60, 10, 10, 10);
  group->addChild(*part);
  stage->addChild(*group);

  // A bitmap inside a sprite: the sprite takes its events.
  auto frame = pm::make<Sprite>();
  frame->name = "frame";
  auto pic = pm::make<Bitmap>(BitmapData::create(10, 10, true, 0));
  pic->x = 50, pic->y = 50;
  frame->addChild(*pic);
  stage->addChild(*frame);

  // A nested sprite takes events before its parent.
  auto outer = box("outer", 10, 50, 30, 30);
  auto inner = box("inner", 15, 55, 5, 5);
  outer->addChild(*inner);
  stage->addChild(*outer);

  // Turned by 45° about (80, 50): its bounding box is larger than its shape.
  auto diamond = box("diamond", 0, 0, 10, 10);
  diamond->x = 80, diamond->y = 50, diamond->rotation = 45;
  stage->addChild(*diamond);

  // Clipped by its scroll rect to 5×5.
  auto clipped = box("clipped", 0, 0, 20, 20);
  clipped->x = 80, clipped->y = 80;
  clipped->scrollRect = Rectangle(0, 0, 5, 5);
  stage->addChild(*clipped);

  auto hidden = box("hidden", 0, 90, 10, 10);
  hidden->visible = false;
  stage->addChild(*hidden);

  struct Case {
    double x, y;
    const char* target;
  };
  const Case cases[] = {
      {20, 20, "a"},         {5, 5, "stage"},         {35, 15, "a"},         // through the ghost
      {13, 31, "a"},         {52, 12, "group"},       {65, 15, "group"},     // child of a closed group
      {55, 55, "frame"},     {45, 55, "stage"},       {17, 57, "inner"},     {25, 70, "outer"},
      {80, 57, "diamond"},   {81.5, 50.5, "stage"},   {72, 51, "stage"},     // outside the turned square
      {82, 82, "clipped"},   {90, 90, "stage"},       {5, 95, "stage"},      // hidden
      {40, 20, "stage"},     {39.9, 39.9, "a"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(nameOf(stage->mouseTargetAt(c.x, c.y), stage.get()), c.target) << c.x << "," << c.y;
}

TEST(MouseEvents, OverOutDownUpBubbleToTheStage) {
  auto stage = pm::make<Stage>(100, 100, 0);
  stage->name = "stage";
  auto parent = pm::make<Sprite>();
  parent->name = "parent";
  parent->x = 10;
  auto button = box("button", 0, 0, 20, 20);
  parent->addChild(*button);
  stage->addChild(*parent);

  std::vector<std::string> log;
  auto listen = [&](DisplayObject& on, const std::string& type) {
    on.addEventListener(type, EventHandler([&log, &on, type](Event& e) {
                          auto& m = static_cast<MouseEvent&>(e);
                          log.push_back(type + "@" + on.name + " target " + static_cast<DisplayObject*>(e.target)->name +
                                        " local " + std::to_string(int(m.localX)) + " stage " +
                                        std::to_string(int(m.stageX)));
                        }));
  };
  for (DisplayObject* o : std::initializer_list<DisplayObject*>{button.get(), parent.get(), stage.get()})
    for (const char* t : {MouseEvent::MOUSE_OVER, MouseEvent::MOUSE_OUT, MouseEvent::MOUSE_DOWN, MouseEvent::MOUSE_MOVE})
      listen(*o, t);

  stage->deliverMouse(MouseEvent::MOUSE_MOVE, 15, 5);
  std::vector<std::string> expected = {
      "mouseOver@button target button local 5 stage 15", "mouseOver@parent target button local 5 stage 15",
      "mouseOver@stage target button local 5 stage 15",  "mouseMove@button target button local 5 stage 15",
      "mouseMove@parent target button local 5 stage 15", "mouseMove@stage target button local 5 stage 15"};
  EXPECT_EQ(log, expected);
  log.clear();

  // Still over the button: no new over.
  stage->deliverMouse(MouseEvent::MOUSE_DOWN, 16, 6);
  expected = {"mouseDown@button target button local 6 stage 16", "mouseDown@parent target button local 6 stage 16",
              "mouseDown@stage target button local 6 stage 16"};
  EXPECT_EQ(log, expected);
  log.clear();

  // Off the button onto the bare stage: out from the button, over on the stage.
  stage->deliverMouse(MouseEvent::MOUSE_MOVE, 50, 50);
  expected = {"mouseOut@button target button local 40 stage 50", "mouseOut@parent target button local 40 stage 50",
              "mouseOut@stage target button local 40 stage 50", "mouseOver@stage target stage local 50 stage 50",
              "mouseMove@stage target stage local 50 stage 50"};
  EXPECT_EQ(log, expected);
  log.clear();

  // stopPropagation on the parent keeps the stage from seeing the down.
  parent->addEventListener(MouseEvent::MOUSE_DOWN, EventHandler([](Event& e) { e.stopPropagation(); }));
  stage->deliverMouse(MouseEvent::MOUSE_DOWN, 15, 5);
  ASSERT_GE(log.size(), 2u);
  EXPECT_EQ(log.back(), "mouseDown@parent target button local 5 stage 15");
  EXPECT_EQ(stage->pointerX(), 15);

  // Leaving the window: out from the button, then MOUSE_LEAVE on the stage.
  log.clear();
  int leaves = 0;
  stage->addEventListener(Event::MOUSE_LEAVE, EventHandler([&](Event&) { ++leaves; }));
  stage->deliverMouseLeave();
  EXPECT_EQ(log.front(), "mouseOut@button target button local 5 stage 15");
  EXPECT_EQ(leaves, 1);
}

TEST(MouseEvents, TargetRemovedByAListenerIsSafe) {
  auto stage = pm::make<Stage>(50, 50, 0);
  auto b = box("b", 0, 0, 10, 10);
  stage->addChild(*b);
  int downs = 0, bDowns = 0, outs = 0;
  DisplayObject* raw = b.get();
  b->addEventListener(MouseEvent::MOUSE_OVER, EventHandler([&stage, raw](Event&) { stage->removeChild(*raw); }));
  b->addEventListener(MouseEvent::MOUSE_DOWN, EventHandler([&](Event&) { ++bDowns; }));
  b->addEventListener(MouseEvent::MOUSE_OUT, EventHandler([&](Event&) { ++outs; }));
  stage->addEventListener(MouseEvent::MOUSE_DOWN, EventHandler([&](Event&) { ++downs; }));
  b = nullptr;  // the stage holds the only reference
  stage->deliverMouse(MouseEvent::MOUSE_DOWN, 5, 5);
  EXPECT_EQ(downs, 1);  // the stage takes the event of the object that left
  EXPECT_EQ(bDowns, 0);
  EXPECT_EQ(stage->mouseTargetAt(5, 5), stage.get());
  stage->deliverMouse(MouseEvent::MOUSE_MOVE, 6, 6);  // the removed object receives no out
  EXPECT_EQ(outs, 0);
}

TEST(StageAlign, FramePlacementInALargerWindow) {
  auto stage = pm::make<Stage>(100, 50, 0);
  struct Case {
    StageAlign align;
    int x, y;
  };
  const Case cases[] = {{StageAlign::TOP_LEFT, 0, 0},      {StageAlign::TOP, 50, 0},    {StageAlign::TOP_RIGHT, 100, 0},
                        {StageAlign::LEFT, 0, 25},         {StageAlign::RIGHT, 100, 25}, {StageAlign::BOTTOM_LEFT, 0, 50},
                        {StageAlign::BOTTOM, 50, 50},      {StageAlign::BOTTOM_RIGHT, 100, 50}};
  for (const Case& c : cases) {
    stage->align = c.align;
    int x = -1, y = -1;
    stage->frameOrigin(200, 100, x, y);
    EXPECT_EQ(x, c.x) << int(c.align);
    EXPECT_EQ(y, c.y) << int(c.align);
    stage->frameOrigin(100, 50, x, y);  // window at the stage's size: no shift whatever the value
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
  }
  // A window smaller than the stage shows the aligned part of it.
  stage->align = StageAlign::BOTTOM_RIGHT;
  int x = 0, y = 0;
  stage->frameOrigin(60, 30, x, y);
  EXPECT_EQ(x, -40);
  EXPECT_EQ(y, -20);
}
