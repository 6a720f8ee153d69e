#pragma once
// Shared set-up of the camera tests: a 320 × 180 game at zoom 3 on a 960 × 540 window (scale-mode
// scale 1), fresh camera front end and empty draw-item pools, and helpers to make graphics and
// frames and to render cameras into a bitmap.
#include <gtest/gtest.h>

#include <cstdint>
#include <tuple>
#include <vector>

#include "TestDirs.h"
#include "pebblemint/PmCamera.h"
#include "pebblemint/PmG.h"
#include "pebblemint/graphics/PmGraphic.h"
#include "pebblemint/graphics/frames/PmFrame.h"
#include "pebblemint/graphics/frames/PmImageFrame.h"
#include "pebblemint/graphics/tile/PmDrawTilesItem.h"
#include "pebblemint/graphics/tile/PmDrawTrianglesItem.h"
#include "pebblemint/graphics/tile/PmTilesheet.h"
#include "pebblemint/math/PmPoint.h"
#include "pebblemint/math/PmRandom.h"
#include "pebblemint/system/frontEnds/BitmapFrontEnd.h"
#include "pebblemint/system/frontEnds/CameraFrontEnd.h"
#include "pebblemint/system/scaleModes/RatioScaleMode.h"
#include "platform/assets/Assets.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Sprite.h"

class CameraTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = std::make_tuple(PmG::width, PmG::height, PmG::initialWidth, PmG::initialHeight, PmG::initialZoom,
                             PmG::renderTile, PmG::updateFramerate, PmCamera::defaultZoom);
    savedCameras_ = PmG::cameras;
    savedCamera_ = PmG::camera;
    savedScaleMode_ = PmG::scaleMode;
    savedDefaultCameras_ = PmCamera::defaultCameras;
    savedRandom_ = PmG::random;
    PmG::width = PmG::initialWidth = 320;
    PmG::height = PmG::initialHeight = 180;
    PmG::initialZoom = 3;
    PmG::renderTile = true;
    PmG::updateFramerate = 60;
    PmCamera::defaultZoom = 3;
    PmG::scaleMode = pm::Ref<BaseScaleMode>(pm::make<RatioScaleMode>(false));
    PmG::scaleMode->onMeasure(960, 540);
    PmG::camera = nullptr;
    PmG::cameras = pm::make<CameraFrontEnd>();
    PmG::random = pm::make<PmRandom>(12345);
    // Items pooled by earlier tests stay owned by the item registry; these tests start empty.
    PmCamera::_storageTilesHead = nullptr;
    PmCamera::_storageTrianglesHead = nullptr;
    PmTilesheet::DRAWCALLS_ = 0;
    platform::Assets::setRoot(GLURB_SOURCE_DIR);
    PmG::bitmap->reset();
  }

  void TearDown() override {
    for (auto& c : made_)
      if (c->exists) c->destroy();
    made_.clear();
    PmG::bitmap->reset();
    platform::Assets::setRoot("");
    std::tie(PmG::width, PmG::height, PmG::initialWidth, PmG::initialHeight, PmG::initialZoom, PmG::renderTile,
             PmG::updateFramerate, PmCamera::defaultZoom) = saved_;
    PmG::cameras = savedCameras_;
    PmG::camera = savedCamera_;
    PmG::scaleMode = savedScaleMode_;
    PmCamera::defaultCameras = savedDefaultCameras_;
    PmG::random = savedRandom_;
    PmCamera::_storageTilesHead = nullptr;
    PmCamera::_storageTrianglesHead = nullptr;
  }

  // A camera destroyed at the end of the test.
  pm::Ref<PmCamera> camera(double x = 0, double y = 0, int32_t w = 0, int32_t h = 0, double zoom = 0) {
    auto c = pm::make<PmCamera>(x, y, w, h, zoom);
    made_.push_back(c);
    return c;
  }

  // A unique solid graphic and its whole-image frame.
  static pm::Ref<PmGraphic> graphic(int32_t w = 16, int32_t h = 8, uint32_t argb = 0xFFFF0000u) {
    return PmG::bitmap->create(w, h, PmColor(argb), true);
  }
  static PmFrame* frameOf(PmGraphic* g) { return g->get_imageFrame()->get_frame(); }

  // The current values of a tiles item.
  static std::vector<double> values(const PmDrawTilesItem* item) {
    return std::vector<double>(item->drawData.begin(), item->drawData.begin() + item->position);
  }

  // The items of a camera's draw stack in draw order.
  static std::vector<PmDrawBaseItem*> stack(const PmCamera& c) {
    std::vector<PmDrawBaseItem*> items;
    for (PmDrawBaseItem* i = c._headOfDrawStack; i; i = i->next) items.push_back(i);
    return items;
  }

  // The cameras' display sprites drawn (as the game object would hold them) into a window-sized
  // bitmap cleared to `clear`.
  static pm::Ref<platform::BitmapData> snapshot(const std::vector<PmCamera*>& cameras, int w = 960, int h = 540,
                                                uint32_t clear = 0xFF000000u) {
    auto root = pm::make<platform::Sprite>();
    for (PmCamera* c : cameras) root->addChild(*c->displaySprite);
    auto bmp = platform::BitmapData::create(w, h, true, clear);
    bmp->draw(*root);
    for (PmCamera* c : cameras) root->removeChild(*c->displaySprite);
    return bmp;
  }

  // One full draw of the front end: lock, `drawing`, render, unlock.
  template <class F>
  static void drawFrame(F drawing) {
    PmG::cameras->lock();
    drawing();
    PmG::cameras->render();
    PmG::cameras->unlock();
  }

 private:
  std::tuple<int32_t, int32_t, int32_t, int32_t, double, bool, int32_t, double> saved_;
  pm::Ref<CameraFrontEnd> savedCameras_;
  pm::Ref<PmCamera> savedCamera_;
  pm::Ref<BaseScaleMode> savedScaleMode_;
  PmCameraList savedDefaultCameras_;
  pm::Ref<PmRandom> savedRandom_;
  std::vector<pm::Ref<PmCamera>> made_;
};
