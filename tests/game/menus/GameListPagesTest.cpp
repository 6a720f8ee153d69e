// The join screen's list of games in pages of seven: the arrows appear as needed, and paging keeps
// the row position where the new page allows it.
#include <gtest/gtest.h>

#include "MenuTestSupport.h"
#include "game/glurbUI/GlurbFancyButton.h"
#include "game/states/online/ServerListing.h"
#include "game/states/online/ServerListingGroup.h"

using menutest::MenuTest;

namespace {
class GameListPagesTest : public MenuTest {
 protected:
  pm::Ref<GlurbInteractable> above, below;
  pm::Ref<ServerListingGroup> group;
  std::vector<pm::Ref<ServerListing>> rows;

  void build(int count, bool aboveSelected = false) {
    above = pm::make<GlurbInteractable>();
    below = pm::make<GlurbInteractable>();
    if (aboveSelected) above->select();
    for (int i = 0; i < count; ++i) {
      ServerListing::Info info;
      info.name = "Game " + std::to_string(i);
      rows.push_back(pm::make<ServerListing>(info));
    }
    group = pm::make<ServerListingGroup>(rows, above, below);
  }
  void TearDown() override {
    if (group) group->destroy();
    for (auto& r : rows) r->destroy();
    group = nullptr;
    rows.clear();
    above = below = nullptr;
    MenuTest::TearDown();
  }
};
}  // namespace

TEST_F(GameListPagesTest, PagesOfSevenWithArrowsAsNeeded) {
  build(7);
  EXPECT_EQ(group->_pages.size(), 1u);
  EXPECT_FALSE(group->_leftButton->alive);
  EXPECT_FALSE(group->_rightButton->alive);
  EXPECT_EQ(GlurbInteractable::_selected.get(), rows[0].get());
  EXPECT_EQ(rows[0]->up.get(), above.get());
  EXPECT_EQ(rows[6]->down.get(), below.get());
  EXPECT_DOUBLE_EQ(rows[6]->y, 52 + 14 * 6);
}

TEST_F(GameListPagesTest, EightRowsMakeTwoPages) {
  build(8, true);
  ASSERT_EQ(group->_pages.size(), 2u);
  EXPECT_EQ(group->_pages[1].size(), 1u);
  EXPECT_TRUE(group->_rightButton->alive);
  EXPECT_FALSE(rows[7]->alive);
  // The refresh button stays selected when the list arrives while it is.
  EXPECT_EQ(GlurbInteractable::_selected.get(), above.get());
}

TEST_F(GameListPagesTest, PagingKeepsThePositionTheNewPageAllows) {
  build(15);
  // The fourth row of page 0 moves right onto the arrow, which links back to it.
  group->_rightButton->left = rows[3];
  group->scrollRight();
  EXPECT_EQ(group->_pageIndex, 1);
  EXPECT_TRUE(group->_leftButton->alive);
  EXPECT_EQ(group->_rightButton->left.get(), rows[10].get());
  group->scrollRight();
  // Page 2 has one row: min(3, 0) selects it and the ">" arrow goes.
  EXPECT_EQ(group->_pageIndex, 2);
  EXPECT_FALSE(group->_rightButton->alive);
  EXPECT_EQ(GlurbInteractable::_selected.get(), rows[14].get());
  group->scrollRight();  // on the last page nothing happens
  EXPECT_EQ(group->_pageIndex, 2);
  group->scrollLeft();
  group->scrollLeft();
  EXPECT_EQ(group->_pageIndex, 0);
  EXPECT_FALSE(group->_leftButton->alive);
  EXPECT_TRUE(group->_rightButton->alive);
}
