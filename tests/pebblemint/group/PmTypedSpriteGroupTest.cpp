/*
 * Exercises PmTypedSpriteGroup, a sprite that keeps its members in an inner PmTypedGroup and
 * passes changes of its own state on to them. A sprite is fitted when it joins: its position is
 * shifted by the group's, its alpha multiplied, and scroll factor, cameras and clip rectangle
 * handed over. After that, position and angle travel as differences, alpha as a ratio, and values
 * such as scale, colour or facing as they are. The fixture keeps each sprite and group it makes
 * and destroys them when the test ends.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "pebblemint/PmCamera.h"
#include "pebblemint/PmSprite.h"
#include "pebblemint/group/PmTypedSpriteGroup.h"
#include "pebblemint/math/PmPoint.h"
#include "pebblemint/math/PmRect.h"

namespace {

// The vector holds a reference to everything the two helpers make, so a sprite that leaves its
// group during a test is still there to be cleaned up.
struct Fixture : ::testing::Test {
  std::vector<pm::Ref<PmSprite>> owned;
  pm::Ref<PmSprite> sprite(double x = 0, double y = 0) {
    auto s = pm::make<PmSprite>(x, y);
    owned.push_back(s);
    return s;
  }
  pm::Ref<PmTypedSpriteGroup> group(double x = 0, double y = 0, int maxSize = 0) {
    auto g = pm::make<PmTypedSpriteGroup>(x, y, maxSize);
    owned.push_back(g);
    return g;
  }
  ~Fixture() override {
    // Destroying a group destroys its members, which are usually in this vector too, so destroy
    // has to tolerate a second call.
    for (auto& s : owned) s->destroy();
  }
};

using PmTypedSpriteGroupTest = Fixture;

}  // namespace

TEST_F(PmTypedSpriteGroupTest, Construction) {
  auto g = group(5, 6, 3);
  EXPECT_EQ(g->pebblemintType, 4);
  EXPECT_EQ(g->x, 5);
  EXPECT_EQ(g->y, 6);
  EXPECT_EQ(g->get_maxSize(), 3);
  // All three are one shared list, not copies, so a change through the inner group shows in the
  // sprite group at once.
  EXPECT_EQ(g->_sprites, g->group->members);
  EXPECT_EQ(g->get_members(), g->group->members);
  EXPECT_EQ(g->scale->x, 1);
  EXPECT_EQ(g->scrollFactor->y, 1);
  EXPECT_EQ(g->maxVelocity->x, 10000);
  EXPECT_EQ(g->last, nullptr);
  EXPECT_EQ(g->get_width(), 0);
  EXPECT_EQ(g->get_height(), 0);
}

TEST_F(PmTypedSpriteGroupTest, AddFitsAndRemoveTakesBack) {
  auto g = group(100, 50);
  auto s = sprite(10, 5);
  s->set_alpha(0.8);
  // Set before the sprite joins, so it acts through the fitting: 0.8 * 0.5 = 0.4, and the position
  // becomes (10 + 100, 5 + 50).
  g->set_alpha(0.5);
  g->add(s);
  EXPECT_EQ(s->x, 110);
  EXPECT_EQ(s->y, 55);
  EXPECT_DOUBLE_EQ(s->alpha, 0.4);
  // Gives the sprite a list of its own so that the reset is visible: remove takes the position
  // back and clears the cameras, but leaves alpha at the multiplied 0.4.
  s->set_cameras(std::make_shared<std::vector<pm::Ref<PmCamera>>>());
  EXPECT_EQ(g->remove(s), pm::Ref<PmBasic>(s));
  EXPECT_EQ(s->x, 10);
  EXPECT_EQ(s->y, 5);
  EXPECT_EQ(s->_cameras, nullptr);
  EXPECT_DOUBLE_EQ(s->alpha, 0.4);
  auto stranger = sprite(1, 1);
  // The group's position is subtracted even when the sprite is no member: 1 - 100 = -99, although
  // the result is null.
  EXPECT_EQ(g->remove(stranger), nullptr);
  EXPECT_EQ(stranger->x, -99);
}

TEST_F(PmTypedSpriteGroupTest, SpritesAreFittedOnlyWhenTaken) {
  auto g = group(100, 0, 1);
  auto a = sprite(1, 0);
  g->add(a);
  EXPECT_EQ(a->x, 101);
  g->add(a);  // already a member: not moved again
  EXPECT_EQ(a->x, 101);
  EXPECT_EQ(g->get_length(), 1);
  auto b = sprite(1, 0);
  EXPECT_EQ(g->add(b), pm::Ref<PmBasic>(b));  // full: returned, not moved
  EXPECT_EQ(b->x, 1);
  EXPECT_EQ(g->get_length(), 1);
}

TEST_F(PmTypedSpriteGroupTest, ScrollFactorCamerasAndClipOnAdd) {
  auto g = group(100, 100);
  g->scrollFactor->set(0.5, 0.25);
  auto cams = std::make_shared<std::vector<pm::Ref<PmCamera>>>();
  g->set_cameras(cams);
  PmRect* clip = PmRect::get(0, 0, 50, 20);
  // The rectangle is relative to the group and is translated for each member. The sprite ends at
  // (110, 105), so its left edge is 0 + 100 - 110 = -10 and its top 0 + 100 - 105 = -5, with the
  // size unchanged.
  g->set_clipRect(clip);
  auto s = sprite(10, 5);
  g->add(s);
  EXPECT_EQ(s->scrollFactor->x, 0.5);
  EXPECT_EQ(s->scrollFactor->y, 0.25);
  EXPECT_EQ(s->_cameras, cams);
  ASSERT_NE(s->clipRect, nullptr);
  EXPECT_EQ(s->clipRect->x, -10);
  EXPECT_EQ(s->clipRect->y, -5);
  EXPECT_EQ(s->clipRect->width, 50);
  EXPECT_EQ(s->clipRect->height, 20);
}

TEST_F(PmTypedSpriteGroupTest, RecycledAndReplacedSpritesAreNotFitted) {
  auto g = group(100, 100);
  g->set_alpha(0.5);
  // Recycling and replacing go round the fitting: the new sprite stays at 0 with alpha 1 although
  // the group sits at 100 with alpha 0.5. A caller who wants it placed has to do so.
  auto r = g->recycle(&PmSprite::staticClass());
  auto* s = static_cast<PmSprite*>(r.get());
  // The group made this sprite and replace is about to drop it, so it is registered for cleanup by
  // hand.
  owned.push_back(pm::Ref<PmSprite>(s));
  EXPECT_EQ(s->x, 0);
  EXPECT_EQ(s->alpha, 1);
  auto n = sprite(3, 3);
  g->replace(pm::Ref<PmSprite>(s), n);
  EXPECT_EQ(n->x, 3);
}

TEST_F(PmTypedSpriteGroupTest, Measurements) {
  auto g = group();
  auto a = sprite(0, 0), b = sprite(30, 4);
  a->set_width(10);
  a->set_height(2);
  b->set_width(5);
  b->set_height(2);
  g->add(a);
  g->add(b);
  b->exists = false;  // members that do not exist count
  // The extent runs from the smallest left edge to the largest right edge: 0 to 30 + 5 = 35
  // across, and 0 to 4 + 2 = 6 down.
  EXPECT_EQ(g->get_width(), 35);
  EXPECT_EQ(g->get_height(), 6);
  // The argument is returned but not kept; the width goes on being measured from the members.
  EXPECT_EQ(g->set_width(99), 99);
  EXPECT_EQ(g->get_width(), 35);
  g->remove(a);
  g->remove(b);
  EXPECT_EQ(g->get_width(), 0);  // only empty slots left
}

TEST_F(PmTypedSpriteGroupTest, ResetKillReviveClone) {
  auto g = group(100, 0);
  auto a = sprite(0, 0), b = sprite(7, 7);
  g->add(a);
  g->add(b);
  // b is dead before the group is, yet the group's revive brings it back too.
  b->kill();
  g->kill();
  EXPECT_FALSE(a->alive || a->exists || b->alive || b->exists);
  g->revive();
  EXPECT_TRUE(a->alive && a->exists && b->alive && b->exists);
  // Members go to the given point itself, so their offsets from the group are lost: b, which was 7
  // away, lands on (40, 60) like a.
  g->reset(40, 60);
  EXPECT_EQ(a->x, 40);
  EXPECT_EQ(a->y, 60);
  EXPECT_EQ(b->x, 40);
  EXPECT_EQ(b->y, 60);

  auto g2 = group(100, 0);
  auto m = sprite(10, 0);
  g2->add(m);  // at 110
  // The copied member lands on the group's own x of 100 and loses the offset of 10 that the source
  // member has.
  auto c = pm::staticRef<PmTypedSpriteGroup>(g2->clone());
  owned.push_back(c);
  ASSERT_EQ(c->get_length(), 1);
  auto* cm = static_cast<PmSprite*>(c->group->memberAt(0).get());
  owned.push_back(pm::Ref<PmSprite>(cm));
  EXPECT_EQ(cm->x, 100);
  EXPECT_NE(cm, m.get());
}

TEST_F(PmTypedSpriteGroupTest, GraphicOperationsDoNothing) {
  auto g = group();
  EXPECT_EQ(g->loadGraphicFromSprite(sprite()), g.get());
  // The result is null unless the third argument asks for the list, which then comes back empty.
  EXPECT_EQ(g->replaceColor(PmColor::RED, PmColor::BLUE), nullptr);
  auto list = g->replaceColor(PmColor::RED, PmColor::BLUE, true);
  ASSERT_TRUE(list);
  EXPECT_TRUE(list->empty());
}

TEST_F(PmTypedSpriteGroupTest, DestroyDestroysMembers) {
  auto g = pm::make<PmTypedSpriteGroup>();
  auto a = sprite(1, 1);
  g->add(a);
  g->destroy();
  EXPECT_EQ(g->group, nullptr);
  EXPECT_EQ(g->_sprites, nullptr);
  EXPECT_EQ(g->offset, nullptr);
  EXPECT_EQ(a->velocity, nullptr);  // the member was destroyed
  g->set_x(5);                      // setters stay harmless
  g->set_alpha(0.3);
  EXPECT_EQ(g->x, 5);
}

// --- Propagation ------------------------------------------------------------------------------

TEST_F(PmTypedSpriteGroupTest, PositionTravelsAsDifference) {
  auto g = group(100, 0);
  auto a = sprite(10, 0), b = sprite(30, 0);
  g->add(a);
  g->add(b);
  // Members move by 150 - 100 = 50, from 110 to 160 and from 130 to 180. Setting the same x again
  // gives a difference of 0 and moves nothing.
  g->set_x(150);
  EXPECT_EQ(a->x, 160);
  EXPECT_EQ(b->x, 180);
  g->set_x(150);
  EXPECT_EQ(a->x, 160);
  g->set_y(-5);
  EXPECT_EQ(a->y, -5);
}

TEST_F(PmTypedSpriteGroupTest, DeadGroupMovesAlone) {
  auto g = group(100, 0);
  auto a = sprite(0, 0);
  g->add(a);
  g->kill();
  // While the group does not exist its position is not passed on, and revive does not catch up: a
  // stays at 100 with the group at 200.
  g->set_x(200);
  g->revive();
  EXPECT_EQ(a->x, 100);
}

TEST_F(PmTypedSpriteGroupTest, SetPositionMovesOnlyExistingMembers) {
  auto g = group(0, 0);
  auto a = sprite(0, 0), b = sprite(0, 0);
  g->add(a);
  g->add(b);
  b->exists = false;
  // Setting the whole position skips members that do not exist, whereas set_x below moves them as
  // well, by 210 - 200 = 10.
  g->setPosition(200, 50);
  EXPECT_EQ(a->x, 200);
  EXPECT_EQ(a->y, 50);
  EXPECT_EQ(b->x, 0);
  g->set_x(210);
  EXPECT_EQ(b->x, 10);
}

TEST_F(PmTypedSpriteGroupTest, AlphaAsRatioClampedAndRecoveringFromZero) {
  auto g = group();
  auto a = sprite(), b = sprite();
  a->set_alpha(0.6);
  b->set_alpha(0.3);
  g->set_alpha(0.5);  // members multiplied by 0.5
  g->add(a);
  g->add(b);
  EXPECT_DOUBLE_EQ(a->alpha, 0.3 * 0.5 / 0.5 * 1);
  // The ratio is 1.0 / 0.5 = 2, which takes the members from 0.3 and 0.15 back to 0.6 and 0.3.
  g->set_alpha(1.0);
  EXPECT_DOUBLE_EQ(a->alpha, 0.6);
  EXPECT_DOUBLE_EQ(b->alpha, 0.3);
  // Clamped to 0, which wipes out the members' own proportions; no ratio can bring 0.6 and 0.3
  // back from there.
  g->set_alpha(-0.5);
  EXPECT_EQ(g->alpha, 0);
  EXPECT_EQ(a->alpha, 0);
  // Raising the group from 0 gives the members the new alpha.
  g->set_alpha(1.7);
  EXPECT_EQ(g->alpha, 1);
  EXPECT_EQ(a->alpha, 1);
  EXPECT_EQ(b->alpha, 1);
}

TEST_F(PmTypedSpriteGroupTest, AngleTurnsWithoutMoving) {
  auto g = group();
  auto a = sprite(5, 5);
  a->set_angle(10);
  g->add(a);
  // The turn is added to the member's own angle, 10 + 90 = 100, and the member does not orbit the
  // group.
  g->set_angle(90);
  EXPECT_EQ(a->angle, 100);
  EXPECT_EQ(a->x, 5);
}

TEST_F(PmTypedSpriteGroupTest, AbsoluteValuesAndPoints) {
  auto g = group();
  auto a = sprite();
  a->scale->set(0.5, 0.5);
  g->add(a);
  // Handed on as it is, not multiplied into the member's 0.5. Writing to the point is enough, with
  // no setter called on the group; the same goes for a single coordinate, as with origin below.
  g->scale->set(2, 2);
  EXPECT_EQ(a->scale->x, 2);
  EXPECT_EQ(a->scale->y, 2);
  EXPECT_EQ(a->x, 0);
  g->offset->set(3, 4);
  EXPECT_EQ(a->offset->x, 3);
  EXPECT_EQ(a->offset->y, 4);
  g->origin->set_x(7);
  EXPECT_EQ(a->origin->x, 7);
  g->scrollFactor->set(0, 0);
  EXPECT_EQ(a->scrollFactor->x, 0);
  g->set_facing(PmObject::LEFT);
  EXPECT_EQ(a->facing, PmObject::LEFT);
  g->set_flipX(true);
  g->set_flipY(true);
  EXPECT_TRUE(a->flipX && a->flipY);
  g->set_color(PmColor::RED);
  EXPECT_EQ(a->color, PmColor::RED);
  g->set_blend(platform::BlendMode::ADD);
  EXPECT_EQ(a->blend, PmBlendMode(platform::BlendMode::ADD));
  g->set_moves(false);
  g->set_immovable(true);
  EXPECT_FALSE(a->moves);
  EXPECT_TRUE(a->immovable);
  g->set_visible(false);
  g->set_active(false);
  EXPECT_FALSE(a->visible || a->active);
  g->set_pixelPerfectRender(false);
  EXPECT_EQ(a->pixelPerfectRender, std::optional<bool>(false));
}

TEST_F(PmTypedSpriteGroupTest, ClipRectTranslatedAndFreshEveryTime) {
  auto g = group(100, 100);
  auto a = sprite(10, 5);
  g->add(a);  // at (110, 105)
  PmRect* clip = PmRect::get(0, 0, 50, 20);
  g->set_clipRect(clip);
  ASSERT_NE(a->clipRect, nullptr);
  EXPECT_EQ(a->clipRect->x, -10);
  EXPECT_EQ(a->clipRect->y, -5);
  // Kept only to compare addresses. Each set gives the member another rectangle, even for the same
  // clip, so a pointer to it should not be held across one.
  PmRect* first = a->clipRect;
  g->set_clipRect(clip);
  EXPECT_NE(a->clipRect, first);
  g->set_clipRect(nullptr);
  EXPECT_EQ(a->clipRect, nullptr);
}

TEST_F(PmTypedSpriteGroupTest, CamerasPassedWhenTheListDiffers) {
  auto g = group();
  auto a = sprite();
  g->add(a);
  auto mine = std::make_shared<std::vector<pm::Ref<PmCamera>>>();
  a->_cameras = mine;
  PmCamera::defaultCameras = std::make_shared<std::vector<pm::Ref<PmCamera>>>();
  g->set_cameras(nullptr);  // the getter gave the default list: null is passed on
  EXPECT_EQ(a->_cameras, nullptr);
  auto list = std::make_shared<std::vector<pm::Ref<PmCamera>>>();
  g->set_cameras(list);
  EXPECT_EQ(a->_cameras, list);
  a->_cameras = mine;
  g->set_cameras(list);  // the group holds it already: nothing passed
  EXPECT_EQ(a->_cameras, mine);
  // The default list is static and would otherwise carry over into later tests.
  PmCamera::defaultCameras = nullptr;
}

TEST_F(PmTypedSpriteGroupTest, Solidity) {
  auto g = group();
  auto a = sprite();
  g->add(a);
  // Starts from a partial mask, because set_solid replaces masks outright: the member gets ANY for
  // true and NONE for false.
  g->allowCollisions = 0x0001;
  g->set_solid(true);
  EXPECT_EQ(a->allowCollisions, PmObject::ANY);
  g->set_solid(false);
  EXPECT_EQ(a->allowCollisions, PmObject::NONE);
  EXPECT_EQ(g->allowCollisions, PmObject::NONE);
}

TEST_F(PmTypedSpriteGroupTest, NestedGroupsCarryTheirMembers) {
  auto outer = group(0, 0);
  auto inner = group(0, 0);
  auto a = sprite(1, 1);
  inner->add(a);
  outer->add(inner);
  // The difference of 10 goes down level by level: inner moves to 10 and passes the same step on
  // to a, 1 + 10 = 11. The kill below travels the same way.
  outer->set_x(10);
  EXPECT_EQ(inner->x, 10);
  EXPECT_EQ(a->x, 11);
  outer->kill();
  EXPECT_FALSE(a->exists);
}

TEST_F(PmTypedSpriteGroupTest, UpdateMovesGroupAndMembers) {
  auto g = group(0, 0);
  auto a = sprite(0, 0);
  g->add(a);
  g->velocity->set(10, 0);
  // One second at a velocity of 10 moves the group by 10, and the member is carried along by that
  // same step once, having no velocity of its own.
  g->update(1);
  EXPECT_EQ(g->x, 10);
  EXPECT_EQ(a->x, 10);
}

TEST_F(PmTypedSpriteGroupTest, InsertFitsAtThePosition) {
  auto g = group(10, 0);
  auto a = sprite(0, 0), b = sprite(0, 0);
  g->add(a);
  // Inserting fits the sprite just as add does, so b goes from 0 to 10, and a is pushed to index
  // 1.
  g->insert(0, b);
  EXPECT_EQ(g->group->memberAt(0), pm::Ref<PmBasic>(b));
  EXPECT_EQ(b->x, 10);
  g->insert(0, b);  // already a member
  EXPECT_EQ(b->x, 10);
}

// A destroyed sprite stays a member; the group's point transforms pass over its released points and
// still reach the other members.
TEST_F(PmTypedSpriteGroupTest, PointTransformsPassOverADestroyedMember) {
  auto g = group();
  auto gone = sprite();
  auto kept = sprite();
  g->add(gone);
  g->add(kept);
  // Destroyed directly and not removed, so slot 0 still refers to a sprite whose points are null
  // while the group walks its members.
  gone->destroy();
  ASSERT_EQ(gone->scrollFactor, nullptr);
  g->scrollFactor->set(0.5, 0.25);
  g->scale->set(2, 3);
  g->offset->set(4, 5);
  g->origin->set(6, 7);
  g->set_x(20);
  EXPECT_EQ(kept->scrollFactor->x, 0.5);
  EXPECT_EQ(kept->scale->y, 3);
  EXPECT_EQ(kept->offset->x, 4);
  EXPECT_EQ(kept->origin->y, 7);
  EXPECT_EQ(kept->x, 20);
  EXPECT_EQ(g->group->memberAt(0), pm::Ref<PmBasic>(gone));
}
