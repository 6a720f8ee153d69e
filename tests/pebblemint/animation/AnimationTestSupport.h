#pragma once
// Shared set-up of the animation tests: a sprite with a strip of frames, its controller, a fixed
// random seed, and logs of the frame and finish callbacks.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "pebblemint/PmG.h"
#include "pebblemint/PmSprite.h"
#include "pebblemint/animation/PmAnimation.h"
#include "pebblemint/animation/PmAnimationController.h"
#include "pebblemint/graphics/GraphicsTestSupport.h"
#include "pebblemint/graphics/frames/PmTileFrames.h"
#include "pebblemint/math/PmPoint.h"
#include "pebblemint/math/PmRandom.h"
#include "pebblemint/system/frontEnds/BitmapFrontEnd.h"

class AnimationTest : public GraphicsTest {
 protected:
  static constexpr int32_t kSeed = 4242;
  // A little over one frame at 4 frames per second (exact in binary): one step per update for
  // the first 15 updates.
  static constexpr double kStep = 0.265625;

  struct FrameCall {
    std::optional<std::string> name;
    int32_t frameNumber;
    int32_t frameIndex;
    bool operator==(const FrameCall&) const = default;
  };

  pm::Ref<PmSprite> sprite;
  // The sprite's own controller.
  pm::Ref<PmAnimationController> ctl;
  std::vector<FrameCall> frameCalls;
  std::vector<std::optional<std::string>> finishCalls;

  void SetUp() override {
    GraphicsTest::SetUp();
    PmG::random->set_initialSeed(kSeed);
    sprite = pm::make<PmSprite>();
    ctl = sprite->animation;
  }
  void TearDown() override {
    if (ctl) ctl->destroy();
    ctl = nullptr;
    if (sprite) sprite->destroy();
    sprite = nullptr;
    GraphicsTest::TearDown();
  }

  // Gives the sprite a strip of `count` frames of 4 x 4 pixels.
  void giveFrames(int32_t count) {
    auto graphic = PmG::bitmap->create(4 * count, 4, 0xFFFFFFFFu, true);
    pm::Ref<PmFramesCollection> strip = PmTileFrames::fromGraphic(graphic.get(), PmPoint::get(4, 4));
    sprite->set_frames(strip);
  }

  // The position of the frame the sprite shows in its collection, or -1.
  int32_t shown() const { return sprite->frames ? sprite->frames->getFrameIndex(sprite->frame.get()) : -1; }

  void logCallbacks() {
    ctl->callback = [this](const std::optional<std::string>& name, int32_t number, int32_t index) {
      frameCalls.push_back({name, number, index});
    };
    ctl->finishCallback = [this](const std::optional<std::string>& name) { finishCalls.push_back(name); };
  }

  // The draw the shared generator makes next for a whole number from 0 to max.
  static int32_t nextRandomInt(int32_t max) {
    auto reference = pm::make<PmRandom>(PmG::random->get_currentSeed());
    return reference->int_(0, max);
  }

  static PmAnimationController::FrameList list(std::vector<int32_t> v) {
    return std::make_shared<std::vector<int32_t>>(std::move(v));
  }
};
