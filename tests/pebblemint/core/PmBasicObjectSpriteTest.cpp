/*
 * Checks the behaviour of basic objects, moving objects and sprites without starting a game: life
 * flags, camera lists, motion, touch bits, sprite setters and access through the sprite interface.
 * The tests use no fixture, so nothing resets the engine globals for them; a test that needs
 * default cameras or a game size sets these itself. Objects are mostly destroyed by hand, and
 * several tests look at them afterwards to see which members destroy clears. Two small subclasses
 * help: one records the values that reach a virtual setter, the other offers a sprite through its
 * interface.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "pebblemint/PmBasic.h"
#include "pebblemint/PmCamera.h"
#include "pebblemint/PmG.h"
#include "pebblemint/PmObject.h"
#include "pebblemint/PmSprite.h"
#include "pebblemint/math/PmPoint.h"
#include "pebblemint/math/PmRect.h"

namespace {
// Records each value given to set_exists and then passes it on, since the base setter is what
// changes the flag. A method that wrote the flag directly would leave no entry.
class ExistsSpy : public PmBasic {
  PM_CLASS(ExistsSpy)
 public:
  std::vector<bool> seen;
  bool set_exists(bool v) override {
    seen.push_back(v);
    return PmBasic::set_exists(v);
  }
};
PM_CLASS_DEF(ExistsSpy, PmBasic, "test.ExistsSpy")
}  // namespace

TEST(PmBasic, FlagsAndText) {
  auto b = pm::make<PmBasic>();
  EXPECT_EQ(b->ID, -1);
  EXPECT_EQ(b->pebblemintType, 0);
  EXPECT_EQ(b->toString(), "(active: true | visible: true | alive: true | exists: true)");
  // kill clears alive and exists but leaves active and visible as they were, and revive sets the
  // same two again.
  b->kill();
  EXPECT_FALSE(b->alive);
  EXPECT_FALSE(b->exists);
  EXPECT_TRUE(b->active && b->visible);
  EXPECT_EQ(b->toString(), "(active: true | visible: true | alive: false | exists: false)");
  b->revive();
  EXPECT_TRUE(b->alive && b->exists);
  b->destroy();
  EXPECT_FALSE(b->exists);
  // destroy clears exists only; alive keeps the value that revive gave it.
  EXPECT_TRUE(b->alive);
  b->setProperty("visible", false);
  EXPECT_FALSE(b->visible);
}

TEST(PmBasic, SetterOverridesSeeKillReviveDestroy) {
  auto s = pm::make<ExistsSpy>();
  s->kill();
  s->revive();
  s->destroy();
  // One entry each for kill, revive and destroy, in that order.
  EXPECT_EQ(s->seen, (std::vector<bool>{false, true, false}));
}

TEST(PmBasic, Cameras) {
  auto b = pm::make<PmBasic>();
  // An empty list rather than null: with no list of its own and no default camera, the object
  // answers null.
  PmCamera::defaultCameras = std::make_shared<std::vector<pm::Ref<PmCamera>>>();
  EXPECT_EQ(b->get_camera(), nullptr);
  auto c1 = pm::make<PmCamera>(), c2 = pm::make<PmCamera>(), c3 = pm::make<PmCamera>();
  PmCamera::defaultCameras->push_back(c1);
  EXPECT_EQ(b->get_camera(), c1);
  // Compares shared pointers, so this is the default list itself and not a copy. Changing it
  // through one object would change it for the others.
  EXPECT_EQ(b->get_cameras(), PmCamera::defaultCameras);
  b->set_cameras(std::make_shared<std::vector<pm::Ref<PmCamera>>>());
  EXPECT_EQ(b->get_camera(), c1);         // an empty own list falls back for camera
  EXPECT_TRUE(b->get_cameras()->empty());  // but not for cameras
  // The own list is empty at this point, so the camera is added to it.
  b->set_camera(c2);
  EXPECT_EQ(b->_cameras->size(), 1u);
  b->_cameras->push_back(c3);
  // Replaces only the first entry: c2, c3 becomes c1, c3.
  b->set_camera(c1);
  EXPECT_EQ((*b->_cameras)[0], c1);
  EXPECT_EQ((*b->_cameras)[1], c3);
  auto fresh = pm::make<PmBasic>();
  // With no own list yet, the setter makes one with a single entry and leaves the default list
  // alone.
  fresh->set_camera(c2);
  EXPECT_EQ(fresh->_cameras->size(), 1u);
  b->destroy();
  // destroy drops the own list, so the getter falls back to the defaults.
  EXPECT_EQ(b->get_cameras(), PmCamera::defaultCameras);
  for (auto& c : {c1, c2, c3}) c->destroy();
  // This static would otherwise carry destroyed cameras into later tests.
  PmCamera::defaultCameras = nullptr;
}

TEST(PmObject, Construction) {
  auto o = pm::make<PmObject>(10, 20, 16, 8);
  EXPECT_EQ(o->pebblemintType, 1);
  // last starts at the given position and not at 0, 0, so a new object does not seem to have
  // moved.
  EXPECT_EQ(o->last->x, 10);
  EXPECT_EQ(o->last->y, 20);
  EXPECT_EQ(o->scrollFactor->x, 1);
  EXPECT_EQ(o->maxVelocity->y, 10000);
  EXPECT_EQ(o->mass, 1);
  EXPECT_EQ(o->health, 1);
  EXPECT_EQ(o->allowCollisions, 0x1111);
  EXPECT_TRUE(o->moves);
  EXPECT_FALSE(o->immovable);
  EXPECT_TRUE(o->collisonXDrag);
  EXPECT_EQ(o->pixelPerfectPosition, PmObject::defaultPixelPerfectPosition);
  // An empty optional, which is different from a stored false.
  EXPECT_FALSE(o->pixelPerfectRender.has_value());
  EXPECT_EQ(o->get_width(), 16);
  o->destroy();
  // destroy nulls these pointers, so they must not be followed afterwards.
  EXPECT_EQ(o->velocity, nullptr);
  EXPECT_EQ(o->_rect, nullptr);
}

TEST(PmObject, MotionIntegratesWithTheMeanSpeed) {
  auto o = pm::make<PmObject>();
  o->acceleration->set_x(100);
  o->update(0.5);
  EXPECT_EQ(o->velocity->x, 50);
  // Speed rises from 0 to 50 in half a second, a mean of 25, and 25 × 0.5 = 12.5. Using the final
  // speed would give 25.
  EXPECT_EQ(o->x, 12.5);
  auto d = pm::make<PmObject>();
  d->velocity->set_x(1);
  // Drag could take off 100 / 60, about 1.67, in this step, more than the speed of 1. It stops at
  // 0 instead of pushing the object backwards.
  d->drag->set_x(100);
  d->update(1.0 / 60);
  EXPECT_EQ(d->velocity->x, 0);
  auto still = pm::make<PmObject>(3, 4);
  still->velocity->set_x(10);
  // Without moves, the speed of 10 leaves x at 3, but update still shifts touching into
  // wasTouching and clears it.
  still->set_moves(false);
  still->touching = PmObject::FLOOR;
  still->update(1);
  EXPECT_EQ(still->x, 3);
  EXPECT_EQ(still->wasTouching, PmObject::FLOOR);
  EXPECT_EQ(still->touching, PmObject::NONE);
  for (auto& x : {o, d, still}) x->destroy();
}

TEST(PmObject, TouchingHurtResetCenter) {
  auto o = pm::make<PmObject>(0, 0, 20, 10);
  o->touching = PmObject::FLOOR;
  EXPECT_TRUE(o->justTouched(PmObject::FLOOR));
  // justTouched needs the bit in touching and not in wasTouching, so the same contact no longer
  // counts once the previous step had it too.
  o->wasTouching = PmObject::FLOOR;
  EXPECT_FALSE(o->justTouched(PmObject::FLOOR));
  o->touching = PmObject::LEFT;
  // One shared bit is enough: LEFT alone counts as WALL.
  EXPECT_TRUE(o->isTouching(PmObject::WALL));
  // Health starts at 1, so the first hit leaves 0.5 and the second reaches 0, which kills the
  // object.
  o->hurt(0.5);
  EXPECT_TRUE(o->alive);
  o->hurt(0.5);
  EXPECT_FALSE(o->alive);
  o->velocity->set(3, 3);
  // Revives the object and also moves last to the new place, so the jump does not count as motion.
  // Speed and touch bits are cleared.
  o->reset(5, 5);
  EXPECT_TRUE(o->alive && o->exists);
  EXPECT_EQ(o->last->x, 5);
  EXPECT_EQ(o->velocity->x, 0);
  EXPECT_EQ(o->touching, PmObject::NONE);
  // No game is running to set the size. The 20 × 10 object then lands at (320 - 20) / 2 = 150 and
  // (180 - 10) / 2 = 85.
  PmG::width = 320;
  PmG::height = 180;
  o->screenCenter();
  EXPECT_EQ(o->x, 150);
  EXPECT_EQ(o->y, 85);
  o->set_y(0);
  // Centres on one axis only, so the y set just before stays 0.
  o->screenCenter(PmAxes::X);
  EXPECT_EQ(o->y, 0);
  o->set_solid(false);
  EXPECT_FALSE(o->get_solid());
  o->destroy();
}

TEST(PmSprite, Defaults) {
  auto s = pm::make<PmSprite>();
  EXPECT_EQ(s->facing, 0x0010);
  EXPECT_EQ(s->alpha, 1);
  EXPECT_EQ(s->color.u32(), 0xffffffu);
  EXPECT_EQ(s->scale->x, 1);
  EXPECT_EQ(s->origin->x, 0);
  EXPECT_EQ(s->offset->y, 0);
  EXPECT_TRUE(s->dirty);
  EXPECT_EQ(s->get_width(), 0);
  s->destroy();
  EXPECT_EQ(s->offset, nullptr);
  EXPECT_EQ(s->scale, nullptr);
}

TEST(PmSprite, AlphaFacingFlipsClip) {
  auto s = pm::make<PmSprite>();
  s->set_alpha(1.5);
  EXPECT_EQ(s->alpha, 1);
  // Setting by name goes through the setter too, so -2 is clamped to 0 and not stored as it is.
  s->setProperty("alpha", -2.0);
  EXPECT_EQ(s->alpha, 0);
  s->setFacingFlip(PmObject::LEFT, true, false);
  s->set_facing(PmObject::LEFT);
  EXPECT_TRUE(s->flipX);
  EXPECT_FALSE(s->flipY);
  EXPECT_EQ(s->_facingHorizontalMult, -1);
  // No flip was registered for UP, so the flip from LEFT stays in force.
  s->set_facing(PmObject::UP);
  EXPECT_TRUE(s->flipX);
  // Cleared by hand to see which setter marks the sprite again: setting flipX to the value it
  // already has does not, a real change does.
  s->dirty = false;
  s->set_flipX(true);
  EXPECT_FALSE(s->dirty);
  s->set_flipX(false);
  EXPECT_TRUE(s->dirty);
  PmRect* r = PmRect::get(1.4, 1.6, 2.5, 3.2);
  // Rounds the caller's rectangle in place and keeps the pointer: 1.4 becomes 1, 1.6 becomes 2 and
  // 2.5 becomes 3.
  s->set_clipRect(r);
  EXPECT_EQ(r->x, 1);
  EXPECT_EQ(r->y, 2);
  EXPECT_EQ(r->width, 3);
  EXPECT_EQ(s->clipRect, r);
  auto c = s->clone();
  // The clone shares the rectangle, so a change made through one sprite shows in the other.
  EXPECT_EQ(c->clipRect, r);
  EXPECT_EQ(c->x, 0);
  s->destroy();
  c->destroy();
  // Handed back last, after both sprites that point to it are destroyed.
  r->put();
}

TEST(PmObject, TextFormNestsThePointText) {
  auto o = pm::make<PmObject>(1.23456, 2, 3, 4);
  // 1.23456 is cut to three decimals with rounding, and whole numbers get no decimals at all.
  EXPECT_EQ(o->toString(), "(x: 1.235 | y: 2 | w: 3 | h: 4 | visible: true | velocity: (x: 0 | y: 0))");
  o->destroy();
}

#include "pebblemint/IPmSprite.h"

namespace {
// A sprite seen through the interface, answering with what it inherits.
class InterfacedSprite : public PmSprite, public IPmSprite {
  PM_CLASS(InterfacedSprite)
 public:
  int32_t get_ID() override { return ID; }
  // Members inherited from PmSprite do not override virtuals of the separate base IPmSprite, so
  // each call is forwarded by hand. The PmSprite:: prefix is needed: without it the function would
  // call itself endlessly.
  bool get_active() const override { return PmSprite::get_active(); }
  bool get_visible() const override { return PmSprite::get_visible(); }
  bool get_alive() const override { return PmSprite::get_alive(); }
  bool get_exists() const override { return PmSprite::get_exists(); }
  double get_x() const override { return PmSprite::get_x(); }
  double get_y() const override { return PmSprite::get_y(); }
  double get_alpha() const override { return PmSprite::get_alpha(); }
  double get_angle() const override { return PmSprite::get_angle(); }
  int32_t get_facing() const override { return PmSprite::get_facing(); }
  bool get_moves() const override { return PmSprite::get_moves(); }
  bool get_immovable() const override { return PmSprite::get_immovable(); }
  // These hand out the sprite's own points, so writing to one changes the sprite. Some are null
  // after destroy, as the tests above show for offset, scale and velocity.
  PmPoint* get_offset() override { return offset; }
  PmPoint* get_origin() override { return origin; }
  PmPoint* get_scale() override { return scale; }
  PmPoint* get_velocity() override { return velocity; }
  PmPoint* get_maxVelocity() override { return maxVelocity; }
  PmPoint* get_acceleration() override { return acceleration; }
  PmPoint* get_drag() override { return drag; }
  PmPoint* get_scrollFactor() override { return scrollFactor; }
  bool set_active(bool v) override { return PmSprite::set_active(v); }
  bool set_visible(bool v) override { return PmSprite::set_visible(v); }
  bool set_alive(bool v) override { return PmSprite::set_alive(v); }
  bool set_exists(bool v) override { return PmSprite::set_exists(v); }
  void draw() override { PmSprite::draw(); }
  void update(double e) override { PmSprite::update(e); }
  void destroy() override { PmSprite::destroy(); }
  void kill() override { PmSprite::kill(); }
  void revive() override { PmSprite::revive(); }
  std::string toString() override { return PmSprite::toString(); }
  double set_x(double v) override { return PmSprite::set_x(v); }
  double set_y(double v) override { return PmSprite::set_y(v); }
  double set_alpha(double v) override { return PmSprite::set_alpha(v); }
  double set_angle(double v) override { return PmSprite::set_angle(v); }
  int32_t set_facing(int32_t v) override { return PmSprite::set_facing(v); }
  bool set_moves(bool v) override { return PmSprite::set_moves(v); }
  bool set_immovable(bool v) override { return PmSprite::set_immovable(v); }
  void reset(double x, double y) override { PmSprite::reset(x, y); }
  void setPosition(double x, double y) override { PmSprite::setPosition(x, y); }
};
PM_CLASS_DEF(InterfacedSprite, PmSprite, "test.InterfacedSprite")
}  // namespace

TEST(IPmSprite, ReachesTheSpriteAndKeepsItAlive) {
  auto s = pm::make<InterfacedSprite>();
  // A second reference to the same object, typed as the interface; what is set through it is read
  // back from s.
  pm::Ref<IPmSprite> i(s.get());
  i->setPosition(3, 4);
  i->set_alpha(0.5);
  EXPECT_EQ(s->x, 3);
  EXPECT_EQ(s->alpha, 0.5);
  // The class definition names only PmSprite as parent, yet the type check also finds the
  // interface and the basic interface behind it.
  EXPECT_TRUE(IPmSprite::staticClass().isInstance(s.get()));
  EXPECT_TRUE(IPmBasic::staticClass().isInstance(s.get()));
  // A plain sprite has matching members but does not implement the interface, so it is no instance
  // of it.
  EXPECT_FALSE(IPmSprite::staticClass().isInstance(pm::make<PmSprite>().get()));
  i->destroy();
}
