// The camera front end: list, IDs, display order, reset, effects on all cameras, draw passes.
#include <gtest/gtest.h>

#include "../core/EngineTestSupport.h"
#include "pebblemint/graphics/PmGraphic.h"
#include "pebblemint/graphics/frames/PmImageFrame.h"
#include "pebblemint/graphics/tile/PmDrawTilesItem.h"
#include "pebblemint/graphics/tile/PmTilesheet.h"
#include "pebblemint/system/frontEnds/BitmapFrontEnd.h"

// A state member that draws one quad of its frame into the default camera.
class CameraTestQuadDrawer : public PmBasic {
  PM_CLASS(CameraTestQuadDrawer)
 public:
  // A plain pointer that is not owned: set it before the first draw and keep its graphic alive
  // while the state draws.
  PmFrame* frame = nullptr;
  void draw() override { PmG::camera->drawPixels(frame, nullptr, PmMatrix(), nullptr); }
};
PM_CLASS_DEF(CameraTestQuadDrawer, PmBasic, "tests.CameraTestQuadDrawer")

namespace {

using enginetest::EngineTest;

// Most tests start a game first, which leaves one default camera in the list, and then let whole
// frames run through update and draw. The front end owns the order: list position gives the ID and
// the place in the display list, and adding or removing a camera keeps the three in step.
class CameraFrontEndTest : public EngineTest {};

TEST_F(CameraFrontEndTest, WithoutACameraTheBackgroundIsBlackAndSettingItChangesNothing) {
  EXPECT_TRUE(PmG::cameras->list->empty());
  EXPECT_EQ(PmG::cameras->get_bgColor(), 0xFF000000u);
  // The setter returns its argument even though no camera is there to take the colour.
  EXPECT_EQ(PmG::cameras->set_bgColor(0xFF123456u), 0xFF123456u);
  EXPECT_EQ(PmG::cameras->get_bgColor(), 0xFF000000u);
  EXPECT_TRUE(pm::make<CameraFrontEnd>()->list == PmCamera::defaultCameras);  // published at construction
}

TEST_F(CameraFrontEndTest, ResetLeavesOneDefaultCameraOfTheGameSize) {
  startGame();
  auto& list = *PmG::cameras->list;
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0], PmG::camera);
  EXPECT_EQ(PmG::camera->ID, 0);
  EXPECT_EQ(PmG::camera->x, 0);
  EXPECT_EQ(PmG::camera->y, 0);
  EXPECT_EQ(PmG::camera->width, 320);
  EXPECT_EQ(PmG::camera->height, 180);
  EXPECT_EQ(PmG::camera->zoom, 3);
  EXPECT_EQ(PmCamera::defaultCameras, PmG::cameras->list);
  // A given camera becomes the default camera instead.
  auto given = pm::make<PmCamera>(5, 5, 100, 100, 2);
  PmG::cameras->reset(given);
  EXPECT_EQ(PmG::camera, given);
  EXPECT_EQ(PmG::cameras->list->size(), 1u);
  // IDs start again at 0, since the given camera is now the first in the list.
  EXPECT_EQ(given->ID, 0);
}

TEST_F(CameraFrontEndTest, ResetWithAListedCameraDestroysItAndListsItAgain) {
  // A caller error kept as it stands: the camera is destroyed in the first step, then listed
  // again; it takes no part in updates or draws, and nothing breaks.
  startGame();
  // This reference keeps the object alive while reset destroys the camera, so it can be inspected
  // afterwards.
  pm::Ref<PmCamera> listed = PmG::camera;
  PmG::cameras->reset(listed);
  EXPECT_EQ(PmG::camera, listed);
  EXPECT_FALSE(listed->exists);
  EXPECT_EQ(PmG::cameras->list->size(), 1u);
  // Two full frames show that the update and draw loops pass over a listed camera that no longer
  // exists.
  frame();
  frame();
}

TEST_F(CameraFrontEndTest, TheBackgroundColourCarriesAcrossStateSwitches) {
  startGame();
  // Holding the old camera keeps its address in use, so the comparison below cannot be fooled by a
  // new camera at the same place.
  pm::Ref<PmCamera> old = PmG::camera;
  PmG::cameras->set_bgColor(0xFF08203Bu);
  PmG::switchState(pm::make<enginetest::LoggingState>("next"));
  // The switch is only requested above; the frame carries it out, and the new default camera takes
  // over the colour.
  frame();
  ASSERT_NE(PmG::camera, old);
  EXPECT_FALSE(old->exists);
  EXPECT_EQ(PmG::camera->bgColor, 0xFF08203Bu);
  EXPECT_EQ(PmG::cameras->get_bgColor(), 0xFF08203Bu);
}

TEST_F(CameraFrontEndTest, AddedCamerasStackBelowTheInputContainerAndRenumberOnRemove) {
  startGame();
  std::vector<std::string> log;
  PmG::cameras->cameraAdded->add([&](PmCamera* c) { log.push_back("added " + std::to_string(c->ID)); });
  PmG::cameras->cameraRemoved->add([&](PmCamera* c) {
    // Records the camera's condition at the moment of the signal: with the default arguments it is
    // already destroyed by then.
    log.push_back(std::string("removed ") + (c->exists ? "alive" : "destroyed"));
  });
  auto one = PmG::cameras->add(pm::make<PmCamera>(0, 0, 100, 100));
  auto two = PmG::cameras->add(pm::make<PmCamera>(0, 0, 100, 100));
  EXPECT_EQ(one->ID, 1);
  EXPECT_EQ(two->ID, 2);
  int first = game->getChildIndex(*PmG::camera->displaySprite);
  int input = game->getChildIndex(*game->_inputContainer);
  EXPECT_EQ(game->getChildIndex(*one->displaySprite), first + 1);
  EXPECT_EQ(game->getChildIndex(*two->displaySprite), first + 2);
  EXPECT_EQ(input, first + 3);
  PmG::cameras->remove(one);
  // The ID follows the list position, so it drops from 2 to 1 when the camera before it goes.
  EXPECT_EQ(two->ID, 1);
  EXPECT_FALSE(one->exists);
  EXPECT_EQ(one->displaySprite, nullptr);
  EXPECT_EQ(log, (std::vector<std::string>{"added 1", "added 2", "removed destroyed"}));
  // Without destroying, and for cameras not listed: nothing more.
  PmG::cameras->remove(two, false);
  EXPECT_TRUE(two->exists);
  EXPECT_EQ(two->displaySprite->parent(), nullptr);
  EXPECT_EQ(PmG::cameras->list->size(), 1u);
  PmG::cameras->remove(two);
  PmG::cameras->remove(nullptr);
  // Two added and two removed. Removing an unlisted camera or null sends no signal, and the
  // unlisted one is not destroyed either.
  EXPECT_EQ(log.size(), 4u);
  EXPECT_TRUE(two->exists);
  // Removed without destroying, the camera is left to the caller, who must destroy it.
  two->destroy();
}

TEST_F(CameraFrontEndTest, EffectsGoToEveryCameraWithTheirDefaults) {
  startGame();
  auto second = PmG::cameras->add(pm::make<PmCamera>(0, 0, 100, 100));
  PmG::cameras->shake();
  PmG::cameras->fade();
  PmG::cameras->flash();
  for (auto& c : *PmG::cameras->list) {
    EXPECT_EQ(c->_fxShakeIntensity, 0.05);
    EXPECT_EQ(c->_fxShakeDuration, 0.5);
    EXPECT_EQ(c->_fxShakeAxes, PmAxes::XY);
    EXPECT_EQ(c->_fxFadeColor, 0xFF000000u);
    EXPECT_EQ(c->_fxFadeDuration, 1);
    EXPECT_FALSE(c->_fxFadeIn);
    EXPECT_EQ(c->_fxFlashColor, 0xFFFFFFFFu);
    EXPECT_EQ(c->_fxFlashDuration, 1);
    EXPECT_EQ(c->_fxFlashAlpha, 1);
  }
  // One callback per camera whose effect completes.
  int done = 0;
  // Forced because the one-second fade started above is still running and would block it.
  PmG::cameras->fade(0xFF000000u, 0.5, false, [&] { ++done; }, true);
  // 30 frames of 17 ms make 510 ms, just past the half second of the fade.
  for (int i = 0; i < 30; ++i) frame(17);
  EXPECT_EQ(done, 2);
}

TEST_F(CameraFrontEndTest, LockSkipsInvisibleCamerasAndKeepsTheirItems) {
  startGame();
  auto g = PmG::bitmap->create(4, 4, PmColor(0xFFFFFFFFu), true);
  PmFrame* f = g->get_imageFrame()->get_frame();
  auto hidden = PmG::cameras->add(pm::make<PmCamera>(0, 0, 100, 100));
  // Queued while the camera is still visible, so that there is an item for the next frame to leave
  // alone.
  hidden->drawPixels(f, nullptr, PmMatrix(), nullptr);
  hidden->set_visible(false);
  frame();
  EXPECT_NE(hidden->_headOfDrawStack, nullptr);
  hidden->set_visible(true);
  frame();
  EXPECT_EQ(hidden->_headOfDrawStack, nullptr);  // cleared by the draw's first pass
}

TEST_F(CameraFrontEndTest, ADrawClearsFillsAndCountsDrawCalls) {
  startGame();
  auto g = PmG::bitmap->create(4, 4, PmColor(0xFFFFFFFFu), true);
  PmFrame* f = g->get_imageFrame()->get_frame();
  int draws = 0;
  // The draw must reset the counter after this signal, or the 99 would show up in the count read
  // at postDraw.
  PmG::signals->preDraw->add([&] { PmTilesheet::DRAWCALLS_ = 99; });
  PmG::signals->postDraw->add([&] { draws = PmTilesheet::DRAWCALLS_; });
  auto d = pm::make<CameraTestQuadDrawer>();
  d->frame = f;
  game->_state->add(d);
  frame();
  EXPECT_EQ(draws, 1);
  EXPECT_EQ(PmG::camera->canvas->graphics.commandCount(), 2u);  // background, one batch
  PmG::cameras->set_bgColor(0x00000000u);
  frame();
  // A background with alpha 0 records no fill, so only the quad's batch is left.
  EXPECT_EQ(PmG::camera->canvas->graphics.commandCount(), 1u);  // no background
}

}  // namespace
