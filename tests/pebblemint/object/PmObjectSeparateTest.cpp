// Separation of two objects after a step: the swept overlap with its depth limit, the mass and
// elasticity exchange, immovable objects, one-sided collisions, the platform carry and the
// touching flags.
#include <gtest/gtest.h>

#include <cmath>

#include "pebblemint/PmObject.h"
#include "pebblemint/math/PmPoint.h"
#include "pebblemint/math/PmRect.h"

namespace {

// An object that moved from (lx, ly) to (x, y) during the step.
struct MovedObject {
  pm::Ref<PmObject> o;
  MovedObject(double lx, double ly, double x, double y, double w, double h)
      : o(pm::make<PmObject>(lx, ly, w, h)) {
    o->set_x(x);
    o->set_y(y);
  }
  ~MovedObject() { o->destroy(); }
  PmObject* operator->() const { return o.get(); }
  PmObject* get() const { return o.get(); }
};

constexpr int32_t L = PmObject::LEFT, R = PmObject::RIGHT, U = PmObject::UP, D = PmObject::DOWN,
                  N = PmObject::NONE, ANY = PmObject::ANY;

}  // namespace

TEST(PmObjectSeparate, AgainstAnImmovableWall) {
  // A 10 px box moving right at 120 px/s moved 2 px in a 1/60 s step and entered a wall at x = 10
  // by `depth` pixels. It is pushed back while the depth is within what both moved plus 4.
  struct Case {
    const char* name;
    double depth, elasticity;
    bool separated;
    double x, vx;
    int32_t touchA, touchWall;
  } cases[] = {
      {"2 deep", 2, 0, true, 0, 0, R, L},
      {"bouncy", 2, 0.5, true, 0, -60, R, L},
      {"6 deep is the limit", 6, 0, true, 0, 0, R, L},
      {"7 deep passes through", 7, 0, false, 7, 120, N, N},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    double x = c.depth;  // right edge at 10 + depth
    MovedObject a(x - 2, 0, x, 0, 10, 10);
    a->velocity->set_x(120);
    a->elasticity = c.elasticity;
    MovedObject wall(10, 0, 10, 0, 10, 40);
    wall->set_immovable(true);
    EXPECT_EQ(PmObject::separate(a.get(), wall.get()), c.separated);
    EXPECT_EQ(a->x, c.x);
    EXPECT_EQ(a->velocity->x, c.vx);
    EXPECT_EQ(a->touching, c.touchA);
    EXPECT_EQ(wall->touching, c.touchWall);
    EXPECT_EQ(wall->x, 10);
    EXPECT_EQ(a->y, 0);
    EXPECT_EQ(a->last->x, x - 2);  // separation leaves `last` alone
  }
}

TEST(PmObjectSeparate, TwoMovableObjectsExchangeByMassAndElasticity) {
  // a moves right into b along x; a overlaps b by 2 px after the step.
  struct Case {
    const char* name;
    double va, vb, massA, massB, elasticityA, elasticityB;
    double outA, outB;
  } cases[] = {
      {"head-on, inelastic", 100, -100, 1, 1, 0, 0, 0, 0},
      {"head-on, elastic: speeds swap", 100, -100, 1, 1, 1, 1, -100, 100},
      {"light hits heavy at rest", 50, 0, 1, 4, 0, 0, 12.5, 12.5},
      // na = s(0)·√0 = −0 and nb = √(2500/4) = 25, avg 12.5: a = 1·(−0 − 12.5) + 12.5 = 0.
      {"light hits heavy, a elastic", 50, 0, 1, 4, 1, 0, 0, 12.5},
      // na = −√(10000·4) = −200, nb = √(2500/4) = 25, avg −87.5.
      {"heavy comes back", 50, -100, 1, 4, 0, 0, -87.5, -87.5},
      {"half elastic", 50, -100, 1, 4, 0.5, 0.5, 0.5 * (-200 + 87.5) - 87.5, (25 + 87.5) * 0.5 - 87.5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MovedObject a(0, 0, 2, 0, 10, 10);    // moved +2
    MovedObject b(14, 0, 10, 0, 10, 10);  // moved −4; overlap 10 + 2 − 10 = 2
    a->velocity->set_x(c.va);
    b->velocity->set_x(c.vb);
    a->mass = c.massA;
    b->mass = c.massB;
    a->elasticity = c.elasticityA;
    b->elasticity = c.elasticityB;
    EXPECT_TRUE(PmObject::separateX(a.get(), b.get()));
    EXPECT_EQ(a->x, 1);   // each moved by half the overlap
    EXPECT_EQ(b->x, 11);
    EXPECT_EQ(a->velocity->x, c.outA);
    EXPECT_EQ(b->velocity->x, c.outB);
    EXPECT_EQ(a->touching, R);
    EXPECT_EQ(b->touching, L);
  }
}

TEST(PmObjectSeparate, VerticalExchangeAndImmovableFirst) {
  // a falls 6 px onto b that rose 2 px; overlap 10 + 6 − 14 = 2 on y.
  MovedObject a(0, 0, 0, 6, 10, 10);
  MovedObject b(0, 16, 0, 14, 10, 10);
  a->velocity->set_y(300);
  b->velocity->set_y(-60);
  EXPECT_TRUE(PmObject::separateY(a.get(), b.get()));
  EXPECT_EQ(a->y, 5);
  EXPECT_EQ(b->y, 15);
  EXPECT_EQ(a->velocity->y, 120);  // (−60 + 300) / 2
  EXPECT_EQ(b->velocity->y, 120);
  EXPECT_EQ(a->touching, D);
  EXPECT_EQ(b->touching, U);

  // The immovable one first: only the second moves, by the whole overlap.
  MovedObject wall(10, 0, 10, 0, 10, 10);
  wall->set_immovable(true);
  MovedObject c(22, 0, 18, 0, 10, 10);  // moved −4 into the wall's right side by 2
  c->velocity->set_x(-240);
  c->elasticity = 0.25;
  EXPECT_TRUE(PmObject::separateX(wall.get(), c.get()));
  EXPECT_EQ(wall->x, 10);
  EXPECT_EQ(c->x, 20);
  EXPECT_EQ(c->velocity->x, 60);  // 0 − (−240 × 0.25)
  EXPECT_EQ(wall->touching, R);
  EXPECT_EQ(c->touching, L);
}

TEST(PmObjectSeparate, NothingToResolve) {
  // Overlapping without relative movement: no separation and no bits, on either axis.
  MovedObject a(0, 0, 5, 5, 10, 10);
  MovedObject b(3, 3, 8, 8, 10, 10);  // moved the same (5, 5)
  EXPECT_FALSE(PmObject::separate(a.get(), b.get()));
  EXPECT_EQ(a->touching, N);
  EXPECT_EQ(b->touching, N);
  EXPECT_EQ(a->x, 5);
  EXPECT_EQ(b->x, 8);

  // Both immovable: false, nothing changes, not even the bits.
  MovedObject c(0, 0, 2, 0, 10, 10);
  MovedObject d(10, 0, 10, 0, 10, 10);
  c->set_immovable(true);
  d->set_immovable(true);
  EXPECT_FALSE(PmObject::separate(c.get(), d.get()));
  EXPECT_EQ(c->x, 2);
  EXPECT_EQ(c->touching, N);

  // Boxes sharing only an edge after the step do not meet.
  MovedObject e(-2, 0, 0, 0, 10, 10);
  MovedObject f(10, 0, 10, 0, 10, 10);
  EXPECT_FALSE(PmObject::separate(e.get(), f.get()));
  EXPECT_EQ(e->touching, N);
}

TEST(PmObjectSeparate, OneSidedCollisions) {
  // A 10 px box hits a 10 px immovable block from each side by 2 px; the block allows some sides.
  struct Approach {
    const char* name;
    double lx, ly, x, y;  // mover's start and end
    int32_t moverSide, blockSide;
  } approaches[] = {
      {"from the left", -10, 0, -8, 0, R, L},
      {"from the right", 10, 0, 8, 0, L, R},
      {"from above", 0, -10, 0, -8, D, U},
      {"from below", 0, 10, 0, 8, U, D},
  };
  const int32_t allowed[] = {ANY, U, L | R, D, N};
  for (int32_t allow : allowed) {
    for (const auto& ap : approaches) {
      SCOPED_TRACE(std::string(ap.name) + " allow " + std::to_string(allow));
      MovedObject m(ap.lx, ap.ly, ap.x, ap.y, 10, 10);
      MovedObject block(0, 0, 0, 0, 10, 10);
      block->set_immovable(true);
      block->set_allowCollisions(allow);
      bool stops = (allow & ap.blockSide) != 0;
      EXPECT_EQ(PmObject::separate(m.get(), block.get()), stops);
      EXPECT_EQ(m->touching, stops ? ap.moverSide : N);
      EXPECT_EQ(block->touching, stops ? ap.blockSide : N);
      EXPECT_EQ(m->x, stops ? ap.lx : ap.x);
      EXPECT_EQ(m->y, stops ? ap.ly : ap.y);
    }
  }
  // The mover's own sides count too: a mover without DOWN falls through a floor.
  MovedObject m(0, -10, 0, -8, 10, 10);
  m->set_allowCollisions(L | R | U);
  MovedObject floor(0, 0, 0, 0, 10, 10);
  floor->set_immovable(true);
  EXPECT_FALSE(PmObject::separate(m.get(), floor.get()));
}

TEST(PmObjectSeparate, PlatformCarry) {
  // A glurb falls 12 px onto an immovable platform that moved 3 px right this step.
  struct Case {
    const char* name;
    bool dragFlag, platformActive, platformMoves, platformFirst;
    double x;
  } cases[] = {
      {"carried", true, true, true, false, 8},
      {"carried, platform first", true, true, true, true, 8},
      {"collisonXDrag off", false, true, true, false, 5},
      {"platform does not move", true, true, false, false, 5},
      {"platform inactive", true, false, true, false, 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MovedObject glurb(5, 0, 5, 12, 10, 10);
    glurb->velocity->set_y(400);
    glurb->collisonXDrag = c.dragFlag;
    MovedObject platform(0, 20, 3, 20, 50, 5);
    platform->set_immovable(true);
    platform->active = c.platformActive;
    platform->set_moves(c.platformMoves);
    bool r = c.platformFirst ? PmObject::separate(platform.get(), glurb.get())
                             : PmObject::separate(glurb.get(), platform.get());
    EXPECT_TRUE(r);  // only the vertical axis separated
    EXPECT_EQ(glurb->y, 10);
    EXPECT_EQ(glurb->velocity->y, 0);
    EXPECT_EQ(glurb->x, c.x);
    EXPECT_EQ(glurb->touching, D);
    EXPECT_EQ(platform->touching, U);
  }
  // Hitting the platform from below: stopped, not carried.
  MovedObject jumper(5, 30, 5, 23, 10, 10);  // top edge 23 inside the platform's 20..25
  MovedObject platform(0, 20, 3, 20, 50, 5);
  platform->set_immovable(true);
  EXPECT_TRUE(PmObject::separate(jumper.get(), platform.get()));
  EXPECT_EQ(jumper->y, 25);
  EXPECT_EQ(jumper->x, 5);
  EXPECT_EQ(jumper->touching, U);
}

TEST(PmObjectSeparate, BothAxesAreTriedAndBitsAccumulate) {
  // Moving diagonally into the corner of a block: x is judged at the height from before the step,
  // where the boxes did not meet yet, so only y resolves the overlap.
  MovedObject a(0, 0, 2, 2, 10, 10);
  MovedObject block(10, 10, 10, 10, 10, 10);  // a's box 2..12 meets the block's 10..20 on both axes
  block->set_immovable(true);
  EXPECT_TRUE(PmObject::separate(a.get(), block.get()));
  EXPECT_EQ(a->x, 2);
  EXPECT_EQ(a->y, 0);
  EXPECT_EQ(a->touching, D);

  // Touching bits from several partners are or-ed together until the next update.
  MovedObject m(0, 0, 2, 0, 10, 10);
  MovedObject right(10, 0, 10, 0, 10, 10);
  MovedObject left(-12, 0, -9, 0, 10, 10);  // moved +3 into m's left side
  right->set_immovable(true);
  left->set_immovable(true);
  PmObject::separate(m.get(), right.get());
  PmObject::separate(m.get(), left.get());
  EXPECT_EQ(m->touching, L | R);
  m->update(0);
  EXPECT_EQ(m->wasTouching, L | R);
  EXPECT_EQ(m->touching, N);
}

TEST(PmObjectSeparate, TouchingFlagsWithoutMoving) {
  // 20 px deep after moving 1 px: separation gives up, the touching update does not.
  MovedObject a(0, 0, 1, 0, 30, 10);
  MovedObject b(11, 0, 11, 0, 30, 10);
  EXPECT_FALSE(PmObject::separateX(a.get(), b.get()));
  EXPECT_EQ(a->touching, N);
  EXPECT_TRUE(PmObject::updateTouchingFlags(a.get(), b.get()));
  EXPECT_EQ(a->touching, R);
  EXPECT_EQ(b->touching, L);
  EXPECT_EQ(a->x, 1);
  EXPECT_EQ(b->x, 11);
  EXPECT_FALSE(PmObject::updateTouchingFlagsY(a.get(), b.get()));  // no vertical movement
  EXPECT_EQ(PmObject::computeOverlapX(a.get(), b.get(), false), 20);
  EXPECT_EQ(PmObject::computeOverlapX(a.get(), b.get()), 0);
  // The swept boxes of the last computation stay in the scratch rectangles.
  EXPECT_EQ(PmObject::_firstSeparatePmRect->x, 0);
  EXPECT_EQ(PmObject::_firstSeparatePmRect->width, 31);
  EXPECT_EQ(PmObject::_secondSeparatePmRect->x, 11);
}

TEST(PmObjectSeparate, NegativeOverlapWhenMovingLeft) {
  MovedObject a(22, 0, 18, 0, 10, 10);  // moved −4 into b's right side by 2
  MovedObject b(10, 0, 10, 0, 10, 10);
  EXPECT_EQ(PmObject::computeOverlapX(a.get(), b.get()), -2);
  EXPECT_EQ(a->touching, L);
  EXPECT_EQ(b->touching, R);
}
