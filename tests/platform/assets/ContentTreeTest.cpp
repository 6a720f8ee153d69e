// The generated asset tree (assets/ and pebblemint/ at the repository root) as the platform layer
// reads it: fonts register under the names the engine and the game ask for, sounds decode with
// their lengths, images have the sizes the code relies on.
#include <gtest/gtest.h>

#include <string>

#include "TestDirs.h"
#include "platform/assets/Assets.h"
#include "platform/display/BitmapData.h"
#include "platform/sound/Sound.h"
#include "platform/text/Font.h"

using platform::Assets;

namespace {

// Reads the real files of the source tree and writes nothing, so a failure here can mean that an
// asset was changed and not the code. The root is process-wide and is therefore set back after
// each test.
class ContentTree : public ::testing::Test {
 protected:
  void SetUp() override { Assets::setRoot(GLURB_SOURCE_DIR); }
  void TearDown() override { Assets::setRoot(""); }
};

// Two ids share the face Gelatinous Regular: the copies at both places must keep giving that name.
TEST_F(ContentTree, FontsRegisterTheirFaceNames) {
  const struct {
    const char* id;
    const char* face;
  } cases[] = {
      {"pebblemint/fonts/pebblepixel.ttf", "Pebble Pixel"},
      {"pebblemint/fonts/pebbledebug.ttf", "Pebble Debug"},
      {"assets/fonts/Gelatinous.ttf", "Gelatinous Regular"},
      {"assets/Gelatinous.ttf", "Gelatinous Regular"},
  };
  for (const auto& c : cases) {
    auto font = Assets::getFont(c.id);
    ASSERT_TRUE(font) << c.id;
    EXPECT_EQ(font->fontName, c.face) << c.id;
  }
}

// Bounds are in milliseconds. The long tracks are held within 100 ms of their nominal length, for
// example 14900 to 15100 for 15 s, while short effects have wide ranges. Passing false decodes
// each file without going through the cache.
TEST_F(ContentTree, SoundsDecodeWithTheirLengths) {
  const struct {
    const char* id;
    double minMs, maxMs;
  } cases[] = {
      {"pebblemint/sounds/pebblemint.ogg", 1000, 4000},
      {"pebblemint/sounds/beep.ogg", 50, 500},
      {"assets/Sound/wav/glurb_keyboard_select.wav", 50, 500},
      {"assets/Sound/Title_Screen_InGame.ogg", 14900, 15100},
      {"assets/Sound/menu_music/VPX_Main_Menu_Layer3.ogg", 34200, 34400},
      {"assets/Sound/wav/punch.wav", 40, 1500},
  };
  for (const auto& c : cases) {
    auto sound = Assets::getSound(c.id, false);
    ASSERT_TRUE(sound) << c.id;
    EXPECT_GE(sound->get_length(), c.minMs) << c.id;
    EXPECT_LE(sound->get_length(), c.maxMs) << c.id;
  }
}

TEST_F(ContentTree, ImagesHaveTheSizesTheCodeUses) {
  const struct {
    const char* id;
    int width, height;
  } cases[] = {
      {"assets/cursor.png", 10, 10},
      {"pebblemint/images/ui/cursor.png", 24, 32},
      {"pebblemint/images/ui/button.png", 80, 60},
      {"pebblemint/images/virtualinput/virtual-input.png", 399, 183},
      {"pebblemint/images/logo/default.png", 16, 16},
      {"pebblemint/images/debugger/interactive.png", 11, 11},
      {"pebblemint/images/debugger/close-button.png", 8, 8},
      {"pebblemint/images/debugger/window-handle.png", 10, 10},
      {"pebblemint/images/debugger/cursor-cross.png", 11, 11},
      {"pebblemint/images/debugger/mover-tool.png", 11, 11},
      {"assets/fonts/ubuntu-timer-bitmap.png", 53, 8},
  };
  for (const auto& c : cases) {
    // Resolving the id first and loading the file by its path tests the picture itself, apart from
    // the cache and failure handling of getBitmapData.
    auto path = Assets::resolve(c.id);
    ASSERT_TRUE(path) << c.id;
    auto bmp = platform::BitmapData::loadFile(*path);
    EXPECT_EQ(bmp->width(), c.width) << c.id;
    EXPECT_EQ(bmp->height(), c.height) << c.id;
  }
}

TEST_F(ContentTree, VirtualInputAtlasText) {
  auto text = Assets::getText("pebblemint/images/virtualinput/virtual-input.txt");
  ASSERT_TRUE(text);
  // The size is in bytes and includes carriage returns: the first line is 19 characters plus CR
  // and LF, hence 21 below. Converting the file's line endings would break both checks.
  EXPECT_EQ(text->size(), 217u);
  EXPECT_EQ(text->substr(0, 21), "base = 266 46 84 84\r\n");
}

}  // namespace
