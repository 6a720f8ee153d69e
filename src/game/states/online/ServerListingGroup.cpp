/*
 * Deals the rows of open games into pages, links them for moving the selection, and slides one
 * page out and the next in when an arrow is pressed. `construct` lays out every page once and
 * revives only the first. After that `turnPage` does the work for both arrows, with `_pageIndex`
 * telling it and `rowLinkedFrom` which page is current. A row keeps its page for life, so a turn
 * changes only its position, alpha, life and links.
 */
#include "game/states/online/ServerListingGroup.h"

#include <algorithm>

#include "core/Trace.h"
#include "game/glurbUI/GlurbFancyButton.h"
#include "game/states/online/ServerListing.h"
#include "pebblemint/PmG.h"
#include "pebblemint/tweens/PmTween.h"

PM_CLASS_DEF(ServerListingGroup, PmTypedGroup, "states.ServerListingGroup")

namespace {
constexpr double kRowX = 13;
constexpr double kHiddenLeft = -293;
constexpr double kScrollTime = 0.25;

// Moves a row over 0.25 s from its x and alpha to `toX` and `toAlpha`; `then` runs at the end.
void slideRow(const pm::Ref<ServerListing>& row, double toX, double toAlpha, std::function<void()> then) {
  const double fromX = row->x, fromAlpha = row->alpha;
  // The tween holds its own reference, so the row stays valid until the slide ends. Each step is
  // computed from the starting values: from x 13 to -293, t = 0.5 gives -140.
  pm::Ref<ServerListing> keep = row;
  PmTweenOptions options;
  if (then) options.onComplete = [then](PmTween*) { then(); };
  PmTween::num(0, 1, kScrollTime, options, [keep, fromX, fromAlpha, toX, toAlpha](double t) {
    keep->set_x(fromX + (toX - fromX) * t);
    keep->set_alpha(fromAlpha + (toAlpha - fromAlpha) * t);
  });
}
}  // namespace

void ServerListingGroup::construct(const std::vector<pm::Ref<ServerListing>>& rows,
                                   const pm::Ref<GlurbInteractable>& above, const pm::Ref<GlurbInteractable>& below) {
  PmTypedGroup::construct();
  for (const auto& row : rows) {
    // A page is opened only when a row needs it, so no page is empty: 15 rows give pages of 7, 7
    // and 1. `turnPage` relies on this for `front()` and `page.size() - 1`.
    if (_pages.empty() || _pages.back().size() >= size_t(PER_PAGE)) _pages.emplace_back();
    auto& page = _pages.back();
    row->setPosition(kRowX, 52 + 14 * static_cast<double>(page.size()));
    if (!page.empty()) {
      page.back()->down = row;
      row->up = page.back();
    }
    page.push_back(row);
    row->kill();
    add(row);
  }
  ServerListingGroup* self = this;
  _leftButton = pm::make<GlurbFancyButton>(pm::Dynamic(std::string("assets/ui/back_button_bg.png")), 2, 76,
                                           std::string("<"), [self] { self->scrollLeft(); }, 28, 28);
  _leftButton->kill();
  add(_leftButton);
  _rightButton = pm::make<GlurbFancyButton>(pm::Dynamic(std::string("assets/ui/back_button_bg.png")), 290, 76,
                                            std::string(">"), [self] { self->scrollRight(); }, 28, 28);
  if (_pages.size() <= 1) _rightButton->kill();
  else _rightButton->left = _pages.front().front();
  add(_rightButton);
  _pageIndex = 0;
  // Without rows both arrows stay killed, and the widgets above and below keep the links they had.
  if (_pages.empty()) return;
  for (const auto& row : _pages.front()) {
    row->revive();
    if (_pages.size() > 1) row->right = _rightButton;
  }
  auto& first = _pages.front().front();
  auto& last = _pages.front().back();
  if (above) {
    first->up = above;
    above->down = first;
  }
  if (below) {
    last->down = below;
    below->up = last;
  }
  if (!above || !above->get_selected()) first->select();
}

size_t ServerListingGroup::rowLinkedFrom(GlurbInteractable* target) const {
  const auto& page = _pages[size_t(_pageIndex)];
  for (size_t i = 0; i < page.size(); ++i)
    if (page[i].get() == target) return i;
  return 0;
}

void ServerListingGroup::scrollRight() { turnPage(1); }
void ServerListingGroup::scrollLeft() { turnPage(-1); }

void ServerListingGroup::turnPage(int32_t step) {
  const int32_t last = static_cast<int32_t>(_pages.size()) - 1;
  const int32_t next = _pageIndex + step;
  if (next < 0 || next > last) return;
  if (step > 0) PM_TRACE("scrolling right");
  auto& arrow = step > 0 ? _rightButton : _leftButton;
  auto& other = step > 0 ? _leftButton : _rightButton;
  // Must be read before `_pageIndex` changes, because `rowLinkedFrom` searches the current page.
  size_t r = rowLinkedFrom(step > 0 ? arrow->left.get() : arrow->right.get());
  auto& old = _pages[size_t(_pageIndex)];
  const double outX = step > 0 ? kHiddenLeft : PmG::width;
  for (const auto& row : old) {
    pm::Ref<ServerListing> keep = row;
    slideRow(row, outX, 0, [keep] { keep->kill(); });
  }
  _pageIndex = next;
  auto& page = _pages[size_t(_pageIndex)];
  // The new page can be shorter: position 5 on a page of seven becomes 2 on a page of three.
  r = std::min(r, page.size() - 1);
  const bool atEnd = step > 0 ? _pageIndex == last : _pageIndex == 0;
  // Away from the ends the arrow stays and is linked to the row at the same position. At an end
  // the arrow goes, so the selection has to move to a row.
  if (!atEnd) {
    if (step > 0) arrow->left = page[r];
    else arrow->right = page[r];
  } else {
    arrow->kill();
    page[r]->select();
  }
  other->revive();
  const double inX = step > 0 ? PmG::width : kHiddenLeft;
  for (const auto& row : page) {
    row->set_x(inX);
    row->set_alpha(0);
    row->revive();
    row->left = (_pageIndex == 0) ? nullptr : pm::Ref<GlurbInteractable>(_leftButton);
    row->right = (_pageIndex == last) ? nullptr : pm::Ref<GlurbInteractable>(_rightButton);
    slideRow(row, kRowX, 1, nullptr);
  }
  // The links that lead out of the list pass from the old page's outer rows to the new page's.
  page.front()->up = old.front()->up;
  page.back()->down = old.back()->down;
}

void ServerListingGroup::destroy() {
  PmTypedGroup::destroy();
  _pages.clear();
  _leftButton = nullptr;
  _rightButton = nullptr;
}
