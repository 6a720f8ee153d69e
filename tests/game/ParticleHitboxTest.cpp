// Particles (set-up, lifetime, sizes, the rainbow tint) and the foot box's standing test.
#include <gtest/gtest.h>

#include "core/Error.h"
#include "game/GlurbParticle.h"
#include "game/GlurbTestSupport.h"
#include "game/Hitbox.h"

TEST_F(GlurbTest, ParticleSetAndLifetime) {
  auto p = pm::make<GlurbParticle>();
  EXPECT_EQ(p->lifetime, 1.0);
  EXPECT_EQ(p->justSpawned, 0.1);
  p->set(0.5, 0x123456, 2, 10, 20, 3, -4, 100);
  EXPECT_EQ(p->x, 10);
  EXPECT_EQ(p->y, 20);
  EXPECT_EQ(p->velocity->x, 3);
  EXPECT_EQ(p->acceleration->y, 100);
  EXPECT_EQ(p->drag->x, 10);
  EXPECT_EQ(p->elasticity, 0.5);
  // `set` replaces the 0.1 given at construction.
  EXPECT_EQ(p->justSpawned, 0.05);
  EXPECT_EQ(p->color.u32() & 0xFFFFFF, 0x123456u);
  // A lifetime of 0.5 s is 30 steps, so one is left after 29. Two more follow because rounding may
  // leave a tiny rest after the 30th.
  for (int i = 0; i < 29; ++i) p->update(1.0 / 60);
  EXPECT_TRUE(p->alive);
  EXPECT_EQ(p->justSpawned, 0);
  p->update(1.0 / 60);
  p->update(1.0 / 60);
  EXPECT_FALSE(p->alive);  // killed in the step its lifetime reached 0 or less
}

TEST_F(GlurbTest, ParticleSizes) {
  auto p = pm::make<GlurbParticle>();
  EXPECT_THROW(p->set(1, 0, 5, 0, 0, 0, 0, 0), pm::Error);
  try {
    p->set(1, 0, -1, 0, 0, 0, 0, 0);
  } catch (const pm::Error& e) {
    EXPECT_STREQ(e.what(), "only particle sizes 1-4 are valid");
  }
  bool seen[5] = {};
  // With 200 draws, missing one of four sizes by chance is practically ruled out.
  for (int i = 0; i < 200; ++i) {
    p->set(1, 0, 0, 0, 0, 0, 0, 0);  // size 0: random from 1 to 4
    if (p->frameWidth >= 1 && p->frameWidth <= 4) seen[p->frameWidth] = true;
  }
  if (p->frameWidth == 0) GTEST_SKIP() << "particle images not in the asset tree";
  EXPECT_TRUE(seen[1] && seen[2] && seen[3] && seen[4]);
}

TEST_F(GlurbTest, RainbowParticlesTakeADrawnHue) {
  auto p = pm::make<GlurbParticle>();
  std::set<uint32_t> colours;
  for (int i = 0; i < 20; ++i) {
    // Colour -1 asks for a random hue. Draws may coincide, so the test asks for more than 5
    // different colours out of 20.
    p->set(1, -1, 1, 0, 0, 0, 0, 0);
    colours.insert(p->color.u32() & 0xFFFFFF);
  }
  EXPECT_GT(colours.size(), 5u);
}

TEST_F(GlurbTest, ParticlesBounceAtHalfSpeedAndRest) {
  auto g = stepGlurb(0, {0});
  auto fast = g->particles->recycleAs<GlurbParticle>();
  fast->set(5, 0xFFFFFF, 1, 50, 149.5, 0, 20, 0);
  // A particle that has just spawned passes through the floor, so the time is cleared to let it
  // collide at once. With elasticity 0.5 a speed of 20 comes back as -10.
  fast->justSpawned = 0;
  match.collide(1.0 / 60);
  EXPECT_NEAR(fast->velocity->y, -10, 1e-9);
  auto slow = g->particles->recycleAs<GlurbParticle>();
  slow->set(5, 0xFFFFFF, 1, 80, 149.5, 0, 4, 100);
  slow->justSpawned = 0;
  match.collide(1.0 / 60);
  // At speed 4 it does not bounce back at 2 but comes to rest, and its acceleration is cleared too
  // so that it is not pulled down again.
  EXPECT_EQ(slow->velocity->y, 0);
  EXPECT_EQ(slow->acceleration->y, 0);
  auto young = g->particles->recycleAs<GlurbParticle>();
  young->set(5, 0xFFFFFF, 1, 120, 149.5, 0, 20, 0);  // inside the floor for its first 0.05 s
  match.collide(1.0 / 60);
  EXPECT_EQ(young->velocity->y, 20);
}

TEST(Hitbox, StandsOnWhatItsTopReachesWithinOnePixel) {
  auto ground = pm::make<PmObject>(0, 100, 50, 10);
  auto box = pm::make<Hitbox>(5, 101, 1, 2);
  EXPECT_EQ(box->width, 1);
  EXPECT_EQ(box->height, 2);
  // The ground's top is at 100. A box whose top is at 101 still stands on it, while one at 102 is
  // too deep, although both overlap the ground.
  EXPECT_TRUE(box->touch(ground.get()));
  EXPECT_TRUE(box->isColliding);
  EXPECT_EQ(box->lastCollision, ground);
  auto deeper = pm::make<Hitbox>(5, 102, 1, 2);
  EXPECT_FALSE(deeper->touch(ground.get()));
  EXPECT_FALSE(deeper->isColliding);
  // A pass that touched nothing clears the flag but keeps what was touched last.
  box->isColliding = false;
  EXPECT_EQ(box->lastCollision, ground);
}
