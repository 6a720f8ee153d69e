// The completion list: filtering and ranking, keyboard stepping and scrolling, closing, the rows and
// the scroll handle.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "pebblemint/system/debug/completion/CompletionList.h"

using platform::KeyboardEvent;
using Items = std::vector<std::string>;

namespace {

struct ListFixture {
  pm::Ref<CompletionList> list;
  int closedCalls = 0;
  std::vector<std::optional<std::string>> highlights;
  std::vector<std::string> chosen;
  explicit ListFixture(int rows) {
    list = pm::make<CompletionList>(rows);
    list->closed = [this] { ++closedCalls; };
    list->selectionChanged = [this](const std::optional<std::string>& s) { highlights.push_back(s); };
    list->completed = [this](const std::string& s) { chosen.push_back(s); };
  }
  ~ListFixture() { list->destroy(); }
  void key(int code) {
    KeyboardEvent e(KeyboardEvent::KEY_DOWN, code, 0);
    list->onKeyDown(e);
  }
  Items rowTexts() {
    Items t;
    for (auto& e : list->entries) t.push_back(e->label->text());
    return t;
  }
  int highlightedRow() {
    int row = -1, count = 0;
    for (size_t i = 0; i < list->entries.size(); ++i)
      if (list->entries[i]->selected) row = static_cast<int>(i), ++count;
    return count == 1 ? row : -1;
  }
};

Items numbered(int n) {
  Items items;
  for (int i = 0; i < n; ++i) items.push_back("item" + std::to_string(i));
  return items;
}

}  // namespace

TEST(CompletionList, FiltersIgnoringCaseAndRanksByPrefix) {
  ListFixture f(5);
  f.list->show(10, {"b", "ab", "abc", "_abd", "xab"});
  EXPECT_TRUE(f.list->visible);
  EXPECT_EQ(f.list->x, 10);
  EXPECT_EQ(f.list->items, (Items{"b", "ab", "abc", "_abd", "xab"}));  // the empty filter keeps the order
  f.list->set_filter(std::string("ab"));
  EXPECT_EQ(f.list->items, (Items{"ab", "abc", "_abd", "xab"}));
  f.list->set_filter(std::string("AB"));  // same candidates, all of rank 0: by length only
  EXPECT_EQ(f.list->items, (Items{"ab", "abc", "xab", "_abd"}));
  EXPECT_EQ(f.rowTexts(), (Items{"ab", "abc", "xab", "_abd", ""}));
  const struct {
    const char* s;
    const char* start;
    int rank;
  } ranks[] = {{"visible", "vis", 2}, {"_visible", "vis", 1}, {"__visible", "vis", 1}, {"isVisible", "vis", 0},
               {"Visible", "vis", 0}, {"___", "vis", 0},      {"", "", 2}};
  for (auto& r : ranks) EXPECT_EQ(CompletionList::startsWithExt(r.s, r.start), r.rank) << r.s;
}

TEST(CompletionList, DownAndUpStepAndScrollOneRowAtATime) {
  ListFixture f(5);
  f.list->show(0, numbered(10));
  EXPECT_EQ(f.highlightedRow(), 0);
  for (int i = 0; i < 9; ++i) f.key(40);
  EXPECT_EQ(f.list->selectedIndex, 9);
  EXPECT_EQ(f.list->lowerVisibleIndex, 5);
  EXPECT_EQ(f.list->upperVisibleIndex, 9);
  EXPECT_EQ(f.rowTexts(), (Items{"item5", "item6", "item7", "item8", "item9"}));
  EXPECT_EQ(f.highlightedRow(), 4);
  EXPECT_EQ(f.highlights.back(), std::optional<std::string>("item9"));
  f.key(40);  // the last: no wrap-around
  EXPECT_EQ(f.list->selectedIndex, 9);
  EXPECT_EQ(f.list->lowerVisibleIndex, 5);
  for (int i = 0; i < 4; ++i) f.key(38);
  EXPECT_EQ(f.list->lowerVisibleIndex, 5);
  f.key(38);  // the fifth leaves the view: it scrolls back by one row
  EXPECT_EQ(f.list->selectedIndex, 4);
  EXPECT_EQ(f.list->lowerVisibleIndex, 4);
  EXPECT_EQ(f.list->upperVisibleIndex, 8);
  EXPECT_EQ(f.highlightedRow(), 0);
  // The scroll handle: half the bar, at the fifth of ten.
  EXPECT_DOUBLE_EQ(f.list->scrollBar->handle->scaleY, 50);
  EXPECT_DOUBLE_EQ(f.list->scrollBar->handle->y, 40);
}

TEST(CompletionList, FewerCandidatesThanRows) {
  ListFixture f(5);
  f.list->show(0, {"one", "two", "three"});
  EXPECT_EQ(f.rowTexts(), (Items{"one", "two", "three", "", ""}));
  for (int i = 0; i < 4; ++i) f.key(40);
  EXPECT_EQ(f.list->selectedIndex, 2);
  EXPECT_EQ(f.highlightedRow(), 2);
  EXPECT_DOUBLE_EQ(f.list->scrollBar->handle->scaleY, 100);  // the whole bar
}

TEST(CompletionList, EnterChoosesEscapeClosesOtherKeysReport) {
  ListFixture f(3);
  f.list->show(0, {"alpha", "beta"});
  size_t reported = f.highlights.size();
  f.key(65);  // any other key: the rows are updated and the highlight reported again
  EXPECT_EQ(f.highlights.size(), reported + 1);
  f.key(40);
  f.key(13);
  EXPECT_EQ(f.chosen, (Items{"beta"}));
  EXPECT_FALSE(f.list->visible);
  EXPECT_EQ(f.closedCalls, 1);
  EXPECT_EQ(f.list->filter, std::nullopt);
  // Hidden: keys do nothing.
  reported = f.highlights.size();
  f.key(40);
  f.key(13);
  EXPECT_EQ(f.highlights.size(), reported);
  EXPECT_EQ(f.chosen.size(), 1u);
  f.list->show(0, {"alpha", "beta"});
  f.key(27);
  EXPECT_FALSE(f.list->visible);
  EXPECT_EQ(f.closedCalls, 2);
}

TEST(CompletionList, SameFilterTwiceFiltersOnceAndNoMatchClosesOnce) {
  ListFixture f(5);
  f.list->show(0, {"alpha", "beta", "gamma"});
  f.list->set_filter(std::string("a"));
  size_t reported = f.highlights.size();
  f.list->set_filter(std::string("a"));
  EXPECT_EQ(f.highlights.size(), reported);  // nothing refiltered
  f.list->set_filter(std::string("zz"));
  EXPECT_FALSE(f.list->visible);
  EXPECT_EQ(f.closedCalls, 1);
  EXPECT_TRUE(f.list->items.empty());
  EXPECT_EQ(f.highlights.back(), std::nullopt);
  EXPECT_EQ(f.list->filter, std::optional<std::string>("zz"));  // stays stored while hidden
  EXPECT_EQ(f.rowTexts(), (Items{"", "", "", "", ""}));
}

// With no candidates at all, closing refilters to nothing again: the list must neither loop nor
// report its closing twice.
TEST(CompletionList, NoCandidatesClosesOnceWithoutLooping) {
  ListFixture f(5);
  f.list->show(0, {});
  EXPECT_FALSE(f.list->visible);
  EXPECT_EQ(f.closedCalls, 1);
  f.list->show(0, {"x"});
  f.list->set_filter(std::string("nothing"));
  EXPECT_EQ(f.closedCalls, 2);
  f.list->show(0, {});  // after a filter that matched nothing
  EXPECT_FALSE(f.list->visible);
  EXPECT_EQ(f.closedCalls, 3);
  f.list->set_filter(std::string("typed"));  // typing into an empty list
  f.list->set_filter(std::string("typed more"));
  EXPECT_EQ(f.closedCalls, 5);
  EXPECT_EQ(f.list->filter, std::optional<std::string>("typed more"));
  EXPECT_FALSE(f.list->visible);
}

TEST(CompletionList, ShowAgainShowsTheNewCandidates) {
  ListFixture f(2);
  f.list->show(0, {"a", "b"});
  f.list->show(5, {"c"});
  EXPECT_EQ(f.list->items, (Items{"c"}));
  EXPECT_EQ(f.rowTexts(), (Items{"c", ""}));
}

TEST(CompletionList, PlacementRowsAndLongCandidates) {
  ListFixture f(5);
  f.list->setY(300);
  EXPECT_EQ(f.list->y, 200);
  EXPECT_EQ(f.list->actualHeight, 100);
  EXPECT_EQ(f.list->entries[3]->y, 60);
  EXPECT_EQ(f.list->scrollBar->x, 150);
  EXPECT_EQ(f.list->scrollBar->height(), 100);
  // Rows share the two bitmaps: the highlighted first row shows the other one.
  EXPECT_EQ(f.list->entries[1]->background->bitmapData.get(), f.list->entries[4]->background->bitmapData.get());
  EXPECT_EQ(f.list->entries[0]->background->bitmapData.get(), CompletionListEntry::highlightBitmapData.get());
  f.list->show(0, {std::string(60, 'w'), "short"});
  auto& label = *f.list->entries[0]->label;
  EXPECT_EQ(label.width(), 150);
  EXPECT_EQ(label.autoSize(), platform::TextFieldAutoSize::NONE);
  EXPECT_EQ(label.x, CompletionListEntry::GUTTER);
  EXPECT_LT(f.list->entries[1]->label->width(), 150);
  // Two lists share the row bitmaps.
  ListFixture other(1);
  EXPECT_EQ(other.list->entries[0]->background->bitmapData.get(), CompletionListEntry::highlightBitmapData.get());
}
