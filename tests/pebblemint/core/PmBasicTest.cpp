// Basic objects: life flags, the text form, camera lists.
#include <gtest/gtest.h>

#include "EngineTestSupport.h"
#include "pebblemint/PmBasic.h"
#include "pebblemint/PmCamera.h"

using namespace enginetest;

namespace {

class ExistsWatcher : public PmBasic {
  PM_CLASS(ExistsWatcher)
 public:
  std::vector<bool> seen;
  bool set_exists(bool value) override {
    seen.push_back(value);
    return PmBasic::set_exists(value);
  }
};

class PmBasicTest : public EngineTest {};

}  // namespace

PM_CLASS_DEF(ExistsWatcher, PmBasic, "enginetest.ExistsWatcher")

TEST_F(PmBasicTest, FlagsAndTheirTextForm) {
  auto b = pm::make<PmBasic>();
  EXPECT_EQ(b->ID, -1);
  EXPECT_EQ(b->pebblemintType, 0);
  EXPECT_EQ(b->toString(), "(active: true | visible: true | alive: true | exists: true)");
  b->kill();
  EXPECT_FALSE(b->alive);
  EXPECT_FALSE(b->exists);
  EXPECT_TRUE(b->active);
  EXPECT_TRUE(b->visible);
  EXPECT_EQ(b->toString(), "(active: true | visible: true | alive: false | exists: false)");
  b->revive();
  EXPECT_TRUE(b->alive && b->exists);
  b->alive = false;
  b->destroy();
  EXPECT_FALSE(b->exists);
  EXPECT_FALSE(b->alive);  // kept
  // Flags by name go through the setters.
  b->setProperty("visible", false);
  EXPECT_FALSE(b->visible);
}

TEST_F(PmBasicTest, OverriddenSetterSeesKillReviveAndDestroy) {
  auto w = pm::make<ExistsWatcher>();
  w->kill();
  w->revive();
  w->destroy();
  EXPECT_EQ(w->seen, (std::vector<bool>{false, true, false}));
}

TEST_F(PmBasicTest, CameraListsFallBackToTheDefaultCameras) {
  auto b = pm::make<PmBasic>();
  PmCamera::defaultCameras = std::make_shared<std::vector<pm::Ref<PmCamera>>>();
  EXPECT_EQ(b->get_camera(), nullptr);  // no own list and an empty default list
  auto c1 = pm::make<PmCamera>(0, 0, 10, 10), c2 = pm::make<PmCamera>(0, 0, 10, 10), c3 = pm::make<PmCamera>(0, 0, 10, 10);
  PmCamera::defaultCameras->push_back(c1);
  EXPECT_EQ(b->get_camera(), c1);
  EXPECT_EQ(b->get_cameras(), PmCamera::defaultCameras);  // the shared list itself
  // An own list that is empty: the camera falls back, the list does not (drawn to no camera).
  b->set_cameras(std::make_shared<std::vector<pm::Ref<PmCamera>>>());
  EXPECT_EQ(b->get_camera(), c1);
  EXPECT_TRUE(b->get_cameras()->empty());
  // set_camera creates a one-element list, or replaces the first and keeps the others.
  auto d = pm::make<PmBasic>();
  d->set_camera(c2);
  ASSERT_EQ(d->_cameras->size(), 1u);
  d->set_cameras(std::make_shared<std::vector<pm::Ref<PmCamera>>>(std::vector<pm::Ref<PmCamera>>{c1, c2}));
  d->set_camera(c3);
  EXPECT_EQ((*d->_cameras)[0], c3);
  EXPECT_EQ((*d->_cameras)[1], c2);
  d->destroy();
  EXPECT_EQ(d->get_cameras(), PmCamera::defaultCameras);
  for (auto& c : {c1, c2, c3}) c->destroy();
}
