// The system button's click, toggle and hover rules, and the virtual-input atlas.
#include <gtest/gtest.h>

#include <sstream>

#include "TestDirs.h"
#include "pebblemint/system/GraphicVirtualInput.h"
#include "pebblemint/system/VirtualInputData.h"
#include "pebblemint/system/ui/PmSystemButton.h"
#include "platform/assets/Assets.h"

using platform::MouseEvent;

namespace {

struct Button {
  pm::Ref<PmSystemButton> b;
  int clicks = 0;
  explicit Button(bool toggleMode, bool withHandler = true) {
    pm::Callback<void()> handler = nullptr;
    if (withHandler) handler = [this] { ++clicks; };
    b = pm::make<PmSystemButton>(platform::BitmapData::create(4, 4, true, 0xFF00FF00), handler, toggleMode);
  }
  ~Button() { b->destroy(); }
  void send(const char* type) {
    MouseEvent e(type);
    b->dispatchEvent(e);
  }
};

}  // namespace

TEST(PmSystemButton, ClicksArmOnPressAndCompleteOnRelease) {
  Button t(false);
  t.send(MouseEvent::MOUSE_UP);  // a press elsewhere released over it: no click
  EXPECT_EQ(t.clicks, 0);
  t.send(MouseEvent::MOUSE_DOWN);
  t.send(MouseEvent::MOUSE_UP);
  EXPECT_EQ(t.clicks, 1);
  EXPECT_TRUE(t.b->toggled);  // flips without toggle mode too
  EXPECT_EQ(t.b->alpha, 1.0);  // only the alpha ignores it
  // Pressed here, released elsewhere: still armed, a later release completes the click.
  t.send(MouseEvent::MOUSE_DOWN);
  t.send(MouseEvent::MOUSE_UP);
  t.send(MouseEvent::MOUSE_UP);
  EXPECT_EQ(t.clicks, 2);
  // Disabled: arms, but releases and hovering change nothing; enabled before the release, it clicks.
  t.b->enabled = false;
  t.send(MouseEvent::MOUSE_DOWN);
  t.send(MouseEvent::MOUSE_OVER);
  t.send(MouseEvent::MOUSE_UP);
  EXPECT_EQ(t.clicks, 2);
  EXPECT_EQ(t.b->alpha, 1.0);
  t.b->enabled = true;
  t.send(MouseEvent::MOUSE_UP);
  EXPECT_EQ(t.clicks, 3);
}

TEST(PmSystemButton, ToggleLookAndRelativeHover) {
  Button t(true);
  t.send(MouseEvent::MOUSE_OVER);
  EXPECT_NEAR(t.b->alpha, 0.8, 1e-12);
  t.send(MouseEvent::MOUSE_DOWN);
  t.send(MouseEvent::MOUSE_UP);
  EXPECT_TRUE(t.b->toggled);
  EXPECT_NEAR(t.b->alpha, 0.3, 1e-12);
  t.send(MouseEvent::MOUSE_OUT);
  EXPECT_NEAR(t.b->alpha, 0.5, 1e-12);
  t.b->set_toggled(false);
  EXPECT_EQ(t.b->alpha, 1.0);
  Button plain(false, false);  // no handler: toggles and disarms, calls nothing
  plain.send(MouseEvent::MOUSE_DOWN);
  plain.send(MouseEvent::MOUSE_UP);
  EXPECT_TRUE(plain.b->toggled);
  EXPECT_FALSE(plain.b->_mouseDown);
}

TEST(PmSystemButton, IconIsReplacedAndDestroyStopsTheButton) {
  auto b = pm::make<PmSystemButton>(nullptr, nullptr);
  EXPECT_EQ(b->numChildren(), 0);
  b->changeIcon(platform::BitmapData::create(2, 2));
  b->changeIcon(platform::BitmapData::create(3, 3));
  EXPECT_EQ(b->numChildren(), 1);
  EXPECT_EQ(b->_icon->bitmapData->width(), 3);
  int clicks = 0;
  b->upHandler = [&] { ++clicks; };
  b->destroy();
  EXPECT_FALSE(b->upHandler);
  EXPECT_FALSE(b->_icon);
  MouseEvent down(MouseEvent::MOUSE_DOWN), up(MouseEvent::MOUSE_UP);
  b->dispatchEvent(down);
  b->dispatchEvent(up);
  EXPECT_FALSE(b->_mouseDown);
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(b->numChildren(), 1);  // the icon child stays on the display list
}

TEST(VirtualInput, AtlasImageAndRegionTable) {
  platform::Assets::setRoot(GLURB_SOURCE_DIR);
  auto image = GraphicVirtualInput::create();
  ASSERT_TRUE(image);
  EXPECT_EQ(image->width(), 399);
  EXPECT_EQ(image->height(), 183);
  auto bytes = VirtualInputData::bytes();
  EXPECT_EQ(bytes.size(), 217u);
  std::istringstream lines(VirtualInputData::text());
  const char* names[] = {"base", "thumb", "a", "b", "c", "down", "left", "right", "up", "x", "y"};
  std::string line;
  int n = 0;
  while (std::getline(lines, line)) {
    ASSERT_LT(n, 11);
    ASSERT_FALSE(line.empty());
    EXPECT_EQ(line.back(), '\r');  // CR LF line ends
    EXPECT_EQ(line.substr(0, line.find(' ')), names[n]);
    ++n;
  }
  EXPECT_EQ(n, 11);
  EXPECT_NE(VirtualInputData::text().find("thumb = 266 131 52 52\r\n"), std::string::npos);
  platform::Assets::setRoot("");
}
