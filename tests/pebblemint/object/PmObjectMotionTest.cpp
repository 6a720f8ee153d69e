// Motion of objects: the mean-speed integration over steps, speed caps, drag, angular motion, the
// step bookkeeping (last position, touching flags) and the camera and world queries.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "pebblemint/PmCamera.h"
#include "pebblemint/PmG.h"
#include "pebblemint/PmObject.h"
#include "pebblemint/math/PmPoint.h"
#include "pebblemint/math/PmRect.h"

namespace {

struct Obj {
  pm::Ref<PmObject> o;
  explicit Obj(double x = 0, double y = 0, double w = 0, double h = 0) : o(pm::make<PmObject>(x, y, w, h)) {}
  ~Obj() { o->destroy(); }
  PmObject* operator->() const { return o.get(); }
};

struct Cam {
  pm::Ref<PmCamera> c = pm::make<PmCamera>();
  ~Cam() { c->destroy(); }
  PmCamera* operator->() const { return c.get(); }
  PmCamera* get() const { return c.get(); }
};

// One axis of motion over several steps: start speed, acceleration, drag and cap, then the
// position and speed after each step.
struct AxisCase {
  const char* name;
  double v0, accel, drag, max, elapsed;
  std::vector<double> positions;
  std::vector<double> speeds;
};

}  // namespace

TEST(PmObjectMotion, AxisStepsWithWorkedNumbers) {
  const AxisCase cases[] = {
      // From rest at 100 px/s²: the first half step moves by the mean speed 25 × 0.5.
      {"acceleration", 0, 100, 0, 10000, 0.5, {12.5, 50, 112.5}, {50, 100, 150}},
      // Capped at 250: the speed reaches the cap in the first step (mean 125), then stays there.
      {"cap", 0, 600, 0, 250, 0.5, {62.5, 187.5, 312.5}, {250, 250, 250}},
      // Drag 60 px/s² from 100 px/s: 70, 40, 10, then exactly 0 (no reversal), then no motion.
      {"drag", 100, 0, 60, 10000, 0.5, {42.5, 70, 82.5, 85, 85}, {70, 40, 10, 0, 0}},
      // Drag is ignored while the axis accelerates, even against the motion.
      {"drag ignored", 10, -4, 1000, 10000, 0.5, {4.5, 8}, {8, 6}},
      // A cap of 0 is no cap.
      {"no cap", 0, 1e6, 0, 0, 1, {5e5}, {1e6}},
      // A speed above the cap is clamped even without acceleration or drag (mean of 5 and 3).
      {"clamp only", 5, 0, 0, 3, 1, {4, 7}, {3, 3}},
      // A speed of exactly 0 is never clamped, even by a negative cap.
      {"zero speed", 0, 0, 0, -5, 1, {0}, {0}},
      // Moving left at 1 px/s with drag 100 over 1/60 s: stops at exactly 0, half the step at −0.5.
      {"negative drag", -1, 0, 100, 10000, 1.0 / 60, {-1 * 0.5 / 60}, {0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (int axis = 0; axis < 2; ++axis) {
      Obj o;
      PmPoint* v = o->velocity;
      if (axis == 0) {
        v->set_x(c.v0);
        o->acceleration->set_x(c.accel);
        o->drag->set_x(c.drag);
        o->maxVelocity->set_x(c.max);
      } else {
        v->set_y(c.v0);
        o->acceleration->set_y(c.accel);
        o->drag->set_y(c.drag);
        o->maxVelocity->set_y(c.max);
      }
      for (size_t i = 0; i < c.positions.size(); ++i) {
        o->update(c.elapsed);
        EXPECT_EQ(axis == 0 ? o->x : o->y, c.positions[i]) << "step " << i << " axis " << axis;
        EXPECT_EQ(axis == 0 ? v->x : v->y, c.speeds[i]) << "step " << i << " axis " << axis;
        EXPECT_EQ(axis == 0 ? o->y : o->x, 0);  // the other axis stays put
      }
    }
  }
}

TEST(PmObjectMotion, DragOverOneFixedStep) {
  // 10 px/s with drag 100 over 1/60 s: the speed becomes 10 − 100/60 and the object moves by the
  // mean of both speeds times 1/60. The speed is reached by adding half the change twice, which
  // can differ from the new speed itself in the last bit; the two half steps are the rule.
  Obj o;
  o->velocity->set_x(10);
  o->drag->set_x(100);
  const double dt = 1.0 / 60;
  const double v1 = 10 - 100 * dt;
  const double half = (v1 - 10) * 0.5;
  o->update(dt);
  EXPECT_EQ(o->velocity->x, (10 + half) + half);
  EXPECT_NEAR(o->velocity->x, v1, 1e-12);
  EXPECT_EQ(o->x, dt * (10 + half));
}

TEST(PmObjectMotion, AngularMotion) {
  Obj o;
  o->angularAcceleration = 90;
  o->update(0.5);
  EXPECT_EQ(o->angularVelocity, 45);
  EXPECT_EQ(o->angle, 11.25);
  o->angularAcceleration = 0;
  o->angularDrag = 60;
  o->update(0.5);  // 45 → 15, mean 30
  EXPECT_EQ(o->angularVelocity, 15);
  EXPECT_EQ(o->angle, 26.25);
  o->angularDrag = 0;
  o->maxAngular = 5;  // clamped to 5, mean 10
  o->update(1);
  EXPECT_EQ(o->angularVelocity, 5);
  EXPECT_EQ(o->angle, 36.25);
}

namespace {
// Records every position write, to show that motion goes through the virtual setters.
class SetterSpy : public PmObject {
  PM_CLASS(SetterSpy)
 public:
  std::vector<double> xs, ys, angles;
  double set_x(double v) override {
    xs.push_back(v);
    return PmObject::set_x(v);
  }
  double set_y(double v) override {
    ys.push_back(v);
    return PmObject::set_y(v);
  }
  double set_angle(double v) override {
    angles.push_back(v);
    return PmObject::set_angle(v);
  }
};
PM_CLASS_DEF(SetterSpy, PmObject, "test.SetterSpy")
}  // namespace

TEST(PmObjectMotion, StepBookkeeping) {
  auto s = pm::make<SetterSpy>(3, 4);
  s->xs.clear();
  s->ys.clear();
  s->velocity->set(60, -30);
  s->touching = PmObject::FLOOR;
  s->update(0.5);
  EXPECT_EQ(s->last->x, 3);
  EXPECT_EQ(s->last->y, 4);
  EXPECT_EQ(s->xs, std::vector<double>{33});
  EXPECT_EQ(s->ys, std::vector<double>{-11});
  EXPECT_EQ(s->angles, std::vector<double>{0});
  EXPECT_EQ(s->wasTouching, PmObject::FLOOR);
  EXPECT_EQ(s->touching, PmObject::NONE);

  // Not moving: the step still records the position and shifts the touching flags.
  s->set_moves(false);
  s->touching = PmObject::LEFT;
  s->update(0.5);
  EXPECT_EQ(s->x, 33);
  EXPECT_EQ(s->last->x, 33);
  EXPECT_EQ(s->velocity->x, 60);
  EXPECT_EQ(s->wasTouching, PmObject::LEFT);
  EXPECT_EQ(s->touching, PmObject::NONE);
  s->destroy();
}

TEST(PmObjectMotion, JustTouchedOnlyOnTheFirstStepOfAContact) {
  Obj o;
  o->touching = PmObject::FLOOR;  // landed (set by separation after the step)
  EXPECT_TRUE(o->justTouched(PmObject::FLOOR));
  o->update(0);
  o->touching = PmObject::FLOOR;  // still standing
  EXPECT_TRUE(o->isTouching(PmObject::FLOOR));
  EXPECT_FALSE(o->justTouched(PmObject::FLOOR));
  o->touching = PmObject::RIGHT;
  EXPECT_TRUE(o->isTouching(PmObject::WALL));
  EXPECT_TRUE(o->justTouched(PmObject::WALL));
  EXPECT_FALSE(o->isTouching(PmObject::CEILING));
}

TEST(PmObjectMotion, ScreenPositionRoundsBeforeTheScroll) {
  Cam cam;
  cam->scroll->set(10.5, 0);
  Obj o(3.7, 2.2);
  o->pixelPerfectPosition = true;
  PmPoint* p = o->getScreenPosition(nullptr, cam.get());
  EXPECT_EQ(p->x, 3 - 10.5);
  EXPECT_EQ(p->y, 2);
  o->pixelPerfectPosition = false;
  o->scrollFactor->set(0.5, 1);
  o->getScreenPosition(p, cam.get());
  EXPECT_EQ(p->x, 3.7 - 5.25);
  EXPECT_EQ(p->y, 2.2);
  p->put();
}

TEST(PmObjectMotion, OnScreenEdgesAreStrict) {
  Cam cam;
  cam->viewOffsetX = 0;
  cam->viewOffsetY = 0;
  cam->viewOffsetWidth = 320;
  cam->viewOffsetHeight = 180;
  struct Case {
    double x, y, w, h;
    bool on;
  } cases[] = {
      {-10, 0, 10, 10, false},   // right edge on viewOffsetX
      {-10, 0, 10.5, 10, true},  // half a pixel in
      {320, 0, 10, 10, false},   // left edge on viewOffsetWidth
      {319.9, 170, 10, 10, true},
      {0, -10, 10, 10, false},  // bottom edge on viewOffsetY
      {0, 180, 10, 10, false},
  };
  for (const auto& c : cases) {
    Obj o(c.x, c.y, c.w, c.h);
    EXPECT_EQ(o->isOnScreen(cam.get()), c.on) << c.x << "," << c.y;
  }
  // The scroll shifts the object on the camera.
  cam->scroll->set(100, 0);
  Obj far(400, 10, 10, 10);
  EXPECT_TRUE(far->isOnScreen(cam.get()));
}

TEST(PmObjectMotion, BoundingBoxAndPixelPerfectRender) {
  Cam cam;
  cam->scroll->set(0.25, 0);
  Obj o(5.5, 6.75, 10.5, 3.9);
  EXPECT_FALSE(o->isPixelPerfectRender(cam.get()));
  PmRect* r = o->getBoundingBox(cam.get());
  EXPECT_EQ(r, o->_rect);
  EXPECT_EQ(r->x, 5.25);
  EXPECT_EQ(r->width, 10.5);
  cam->pixelPerfectRender = true;  // the camera decides while the object's own choice is unset
  r = o->getBoundingBox(cam.get());
  EXPECT_EQ(r->x, 5);
  EXPECT_EQ(r->y, 6);
  EXPECT_EQ(r->width, 10);
  EXPECT_EQ(r->height, 3);
  o->set_pixelPerfectRender(false);
  EXPECT_FALSE(o->isPixelPerfectRender(cam.get()));
  EXPECT_EQ(o->getProperty("pixelPerfectRender"), pm::Dynamic(false));
  Obj unset;
  EXPECT_TRUE(unset->getProperty("pixelPerfectRender").isNull());
}

TEST(PmObjectMotion, InWorldBoundsIsStrict) {
  const PmRect& b = *PmG::worldBounds;
  const double saved[4] = {b.x, b.y, b.width, b.height};
  PmG::worldBounds->set(-10, -10, 340, 200);
  struct Case {
    double x, y, w, h;
    bool in;
  } cases[] = {
      {0, 0, 10, 10, true},       {-20, 0, 10, 10, false},  // right edge on the left bound
      {-20, 0, 10.5, 10, true},   {330, 0, 10, 10, false},  // left edge on the right bound
      {0, 190, 10, 10, false},    {0, -20, 10, 10, false},
      {-100, -100, 1000, 1000, true},  // covers the world
  };
  for (const auto& c : cases) {
    Obj o(c.x, c.y, c.w, c.h);
    EXPECT_EQ(o->inWorldBounds(), c.in) << c.x << "," << c.y;
  }
  PmG::worldBounds->set(saved[0], saved[1], saved[2], saved[3]);
}

TEST(PmObjectMotion, PropertiesByName) {
  Obj o;
  o->setProperty("allowCollisions", PmObject::UP);
  EXPECT_EQ(o->allowCollisions, PmObject::UP);
  EXPECT_TRUE(o->get_solid());
  o->setProperty("solid", false);
  EXPECT_EQ(o->allowCollisions, PmObject::NONE);
  o->setProperty("touching", PmObject::FLOOR);
  EXPECT_EQ(o->getProperty("touching"), pm::Dynamic(PmObject::FLOOR));
  o->setProperty("x", 12.5);
  EXPECT_EQ(o->last->x, 0);
  EXPECT_EQ(o->x, 12.5);
  EXPECT_EQ(o->getProperty("collisonXDrag"), pm::Dynamic(true));
}
