#pragma once
// CompletionList: the pop-up of candidate words for a text input of the debugger overlay. It shows
// a fixed number of 20-pixel rows, opens upward from a line (setY), filters the candidates given
// to show() by the text written into `filter` (a case-insensitive "contains"), ranks them (those
// that begin with the text first, then those that begin with it after leading underscores, both
// case-sensitive, then the rest; shorter first within a rank) and moves a highlight with the Up
// and Down keys, scrolling one row at a time and stopping at both ends. Enter reports the
// highlighted candidate through `completed` and closes; Escape closes; every key press reports the
// highlighted candidate through `selectionChanged`. A filter that leaves no candidates closes the
// list (reporting `closed` once) and stays stored while it is hidden.
//
// The list listens for key presses on the application's stage from construction until destroy().
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/Callback.h"
#include "core/Ref.h"
#include "pebblemint/system/debug/completion/CompletionListEntry.h"
#include "pebblemint/system/debug/completion/CompletionListScrollBar.h"
#include "pebblemint/util/IPmDestroyable.h"
#include "platform/display/Sprite.h"
#include "platform/events/Event.h"

namespace platform {
class Stage;
}

class CompletionList : public platform::Sprite, public IPmDestroyable {
  PM_CLASS(CompletionList)
 public:
  pm::Callback<void(const std::string&)> completed;
  // The highlighted candidate; none when there are no candidates.
  pm::Callback<void(const std::optional<std::string>&)> selectionChanged;
  pm::Callback<void()> closed;
  std::optional<std::string> filter;
  std::vector<std::string> items;
  std::vector<pm::Ref<CompletionListEntry>> entries;
  std::vector<std::string> originalItems;
  int32_t selectedIndex = 0;
  int32_t lowerVisibleIndex = 0;
  int32_t upperVisibleIndex = 0;
  pm::Ref<CompletionListScrollBar> scrollBar;
  int32_t actualHeight = 0;
  // The stage the key listener is on (the application's; it outlives the list's use of it).
  platform::Stage* _keyStage = nullptr;
  bool _closing = false;

  // `rows` rows (at least 1).
  void construct(int32_t rows = 1);

  void show(double x, const std::vector<std::string>& items);
  void setY(double y);
  void close();
  std::optional<std::string> set_filter(const std::optional<std::string>& value);
  const std::optional<std::string>& get_filter() const { return filter; }
  // Stops listening for keys.
  void destroy() override;

  void setItems(const std::optional<std::vector<std::string>>& list);
  std::vector<std::string> filterItems(const std::optional<std::string>& text);
  std::vector<std::string>& sortItems(const std::string& text, std::vector<std::string>& list);
  // 2: s begins with start; 1: it does after its leading underscores; 0: otherwise.
  static int32_t startsWithExt(const std::string& s, const std::string& start);
  void updateIndices(int32_t step);
  int32_t bound(int32_t index) const;
  void updateEntries();
  void updateLabels();
  void updateSelectedItem();
  void createPopupEntries(int32_t count);
  void createScrollBar();
  void onKeyDown(platform::Event& event);
};
