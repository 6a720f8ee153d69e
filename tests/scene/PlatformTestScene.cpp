// platform_test_scene: a program that shows the platform layer's test scene, for the platform's
// end-to-end tests of windowed and headless runs (scripted input, screenshots, window read-back).
//
// A white stage, a dark 40×40 square at (100, 100) that the arrow keys move 4 pixels a frame, and
// a tile batch of a 2×2 texture drawn at zoom 30 at (880, 20). Takes the program's run options.
#include <cstdio>
#include <string>
#include <vector>

#include "core/Error.h"
#include "platform/app/Lib.h"
#include "platform/display/Tilesheet.h"
#include "platform/events/Event.h"

namespace {

using namespace platform;

class TestScene : public Sprite {
 public:
  void construct() {
    Sprite::construct();
    auto texture = BitmapData::create(2, 2, true, 0);
    texture->setPixel32(0, 0, 0xFFE04040);
    texture->setPixel32(1, 0, 0xFF40C040);
    texture->setPixel32(0, 1, 0xFF4040E0);
    texture->setPixel32(1, 1, 0xFF202020);
    sheet_ = pm::make<Tilesheet>(texture);
    addChild(*tiles_);
    addChild(*square_);
    square_->graphics.beginFill(0x203060);
    square_->graphics.drawRect(0, 0, 40, 40);
    square_->graphics.endFill();
    square_->x = 100;
    square_->y = 100;
    addEventListener(Event::ADDED_TO_STAGE, pm::bind(this, &TestScene::onAdded));
  }

 private:
  void onAdded(Event&) {
    Stage* s = stage();
    s->addEventListener(KeyboardEvent::KEY_DOWN, pm::bind(this, &TestScene::onKey));
    s->addEventListener(KeyboardEvent::KEY_UP, pm::bind(this, &TestScene::onKey));
    s->addEventListener(Event::ENTER_FRAME, pm::bind(this, &TestScene::onFrame));
  }
  void onKey(Event& e) {
    auto& k = static_cast<KeyboardEvent&>(e);
    bool down = e.type == KeyboardEvent::KEY_DOWN;
    if (k.keyCode == 37) left_ = down;
    if (k.keyCode == 39) right_ = down;
    if (k.keyCode == 38) up_ = down;
    if (k.keyCode == 40) downKey_ = down;
  }
  void onFrame(Event&) {
    square_->x += (right_ ? 4 : 0) - (left_ ? 4 : 0);
    square_->y += (downKey_ ? 4 : 0) - (up_ ? 4 : 0);
    // The tile batch is rebuilt every frame, as the engine's cameras do.
    tiles_->graphics.clear();
    std::vector<double> data = {880, 20, 0, 0, 2, 2, 30, 0, 0, 30, 1.0};
    tiles_->graphics.drawTiles(*sheet_, data, false, Tilesheet::TILE_TRANS_2x2 | Tilesheet::TILE_RECT | Tilesheet::TILE_ALPHA,
                               int(data.size()));
  }

  pm::Ref<Tilesheet> sheet_;
  pm::Ref<Sprite> tiles_ = pm::make<Sprite>();
  pm::Ref<Sprite> square_ = pm::make<Sprite>();
  bool left_ = false, right_ = false, up_ = false, downKey_ = false;
};

}  // namespace

int main(int argc, char** argv) {
  platform::RunOptions options;
  if (auto exitCode = platform::RunOptions::fromCommandLine(argc, argv, "platform_test_scene", options)) return *exitCode;
  return pm::runEntry([&]() -> int {
    platform::Lib::configure(options);
    platform::Lib::create(
        [] {
          platform::Stage* stage = platform::Lib::stage();
          stage->align = platform::StageAlign::TOP_LEFT;
          stage->scaleMode = platform::StageScaleMode::NO_SCALE;
          platform::Lib::current().addChild(*pm::make<TestScene>());
        },
        960, 540, 60.0, 0xFFFFFF, platform::Lib::HARDWARE, "GlurbGame");
    return 0;
  });
}
