#pragma once
// ServerListingGroup: the join screen's rows of open games in pages of seven (y 52 to 136, 14
// apart), with a "<" and a ">" arrow that turn the pages: the rows of the page left behind fade out
// sideways, those of the new page fade in, and the selection moves to the row at the same position
// when an arrow disappears on the first or last page. The first row of the first page is linked up
// to the widget above the list (the refresh button) and the last one down to the widget below (the
// back button); the first row is selected unless the widget above is. Rows of hidden pages are
// killed. Main thread only.
#include <vector>

#include "core/Ref.h"
#include "game/GlurbInteractable.h"
#include "game/glurbUI/GlurbFancyButton.h"
#include "game/states/online/ServerListing.h"
#include "pebblemint/group/PmTypedGroup.h"


class ServerListingGroup : public PmTypedGroup {
  PM_CLASS(ServerListingGroup)
 public:
  static constexpr int32_t PER_PAGE = 7;

  int32_t _pageIndex = 0;
  std::vector<std::vector<pm::Ref<ServerListing>>> _pages;
  pm::Ref<GlurbFancyButton> _leftButton;
  pm::Ref<GlurbFancyButton> _rightButton;

  void construct(const std::vector<pm::Ref<ServerListing>>& rows = {}, const pm::Ref<GlurbInteractable>& above = nullptr,
                 const pm::Ref<GlurbInteractable>& below = nullptr);
  void scrollLeft();
  void scrollRight();
  void destroy() override;

 private:
  // The position on the current page of the row that `button` links to, or 0.
  size_t rowLinkedFrom(GlurbInteractable* target) const;
  void turnPage(int32_t step);
};
