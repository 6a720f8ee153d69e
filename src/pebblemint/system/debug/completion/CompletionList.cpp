/*
 * Offers matching words in a fixed set of reused rows. Candidates from show are kept whole in
 * originalItems; each filter change derives items from them, and setItems resets the selection and
 * the visible range. Arrow keys change only the indices, after which updateEntries copies them to
 * the row labels, the highlight and the scroll bar. Closing and filtering call each other, so the
 * order of assignments in both matters.
 */
#include "pebblemint/system/debug/completion/CompletionList.h"

#include <algorithm>
#include <cctype>

#include "platform/app/Lib.h"
#include "platform/display/Stage.h"

using platform::KeyboardEvent;

PM_CLASS_DEF(CompletionList, platform::Sprite, "pebblemint.system.debug.completion.CompletionList")

namespace {

std::string lowerCase(std::string s) {
  // The cast to unsigned char is required, since tolower is undefined for negative values other
  // than EOF. Letters are folded byte by byte.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

constexpr int KEY_ENTER = 13;
constexpr int KEY_ESCAPE = 27;
constexpr int KEY_UP = 38;
constexpr int KEY_DOWN = 40;

}  // namespace

void CompletionList::construct(int32_t rows) {
  platform::Sprite::construct();
  rows = std::max(rows, 1);
  selectedIndex = lowerVisibleIndex = upperVisibleIndex = 0;
  entries.clear();
  visible = false;
  upperVisibleIndex = rows - 1;
  // Must be set before createScrollBar, which passes it on as the bar's size.
  actualHeight = rows * CompletionListEntry::HEIGHT;
  createPopupEntries(rows);
  createScrollBar();
  updateSelectedItem();
  _keyStage = platform::Lib::stage();
  if (_keyStage) _keyStage->addEventListener(KeyboardEvent::KEY_DOWN, pm::bind(this, &CompletionList::onKeyDown));
}

void CompletionList::destroy() {
  auto guard = pm::self(this);
  if (_keyStage) _keyStage->removeEventListener(KeyboardEvent::KEY_DOWN, pm::bind(this, &CompletionList::onKeyDown));
  _keyStage = nullptr;
}

void CompletionList::createPopupEntries(int32_t count) {
  for (int32_t i = 0; i < count; ++i) {
    auto row = pm::make<CompletionListEntry>();
    row->y = CompletionListEntry::HEIGHT * i;
    addChild(*row);
    entries.push_back(row);
  }
}

void CompletionList::createScrollBar() {
  scrollBar = pm::make<CompletionListScrollBar>(CompletionListEntry::WIDTH, 0, 5, actualHeight);
  addChild(*scrollBar);
}

void CompletionList::show(double px, const std::vector<std::string>& candidates) {
  visible = true;
  x = px;
  originalItems = candidates;
  // set_filter returns early when the text is unchanged, so with an empty filter already stored
  // the new candidates would never reach the rows.
  if (filter && filter->empty())
    setItems(filterItems(filter));  // already unfiltered: show the new candidates all the same
  else
    set_filter(std::string());
  updateEntries();
}

// Takes the line where the bottom edge lies: five rows are 100 pixels high, so a line at 300 puts
// the top at 200.
void CompletionList::setY(double py) { y = py - actualHeight; }

void CompletionList::close() {
  // Closing refilters with the empty text; when that leaves nothing either, the nested close this
  // causes must not close (and report) again.
  if (_closing) return;
  _closing = true;
  visible = false;
  set_filter(std::nullopt);
  _closing = false;
  // Reported last, so the callback finds the list hidden and its filter cleared.
  if (closed) closed();
}

std::optional<std::string> CompletionList::set_filter(const std::optional<std::string>& value) {
  // No filter and an empty text count as different here, although both keep every candidate.
  if (value == filter) return value;
  auto filtered = filterItems(value);
  // Stored before the candidates change, so that a close they cause starts from this filter, and
  // again afterwards, because that close clears it.
  filter = value;
  setItems(filtered);
  filter = value;
  return value;
}

void CompletionList::setItems(const std::optional<std::vector<std::string>>& list) {
  if (!list) return;
  // Closing comes before the assignment because it can refill items with all candidates; the empty
  // list must be what remains.
  if (list->empty()) close();
  items = *list;
  selectedIndex = 0;
  lowerVisibleIndex = 0;
  upperVisibleIndex = static_cast<int32_t>(entries.size()) - 1;
  updateEntries();
}

// Builds a new list and leaves originalItems alone, so a shorter text can bring candidates back.
// An empty text is found in every candidate and keeps them all.
std::vector<std::string> CompletionList::filterItems(const std::optional<std::string>& text) {
  std::string t = text.value_or("");
  std::string needle = lowerCase(t);
  std::vector<std::string> kept;
  for (auto& candidate : originalItems)
    if (lowerCase(candidate).find(needle) != std::string::npos) kept.push_back(candidate);
  return sortItems(t, kept);
}

std::vector<std::string>& CompletionList::sortItems(const std::string& text, std::vector<std::string>& list) {
  if (text.empty()) return list;
  // For "get" the order is "getWidth" (rank 2), "_get" (1), "widget" (0): rank outweighs length.
  // The stable sort keeps the given order for equal rank and length.
  std::stable_sort(list.begin(), list.end(), [&](const std::string& a, const std::string& b) {
    int32_t ra = startsWithExt(a, text), rb = startsWithExt(b, text);
    if (ra != rb) return ra > rb;
    return a.size() < b.size();
  });
  return list;
}

int32_t CompletionList::startsWithExt(const std::string& s, const std::string& start) {
  if (s.compare(0, start.size(), start) == 0) return 2;
  size_t firstOther = s.find_first_not_of('_');
  std::string stripped = firstOther == std::string::npos ? std::string() : s.substr(firstOther);
  if (stripped.compare(0, start.size(), start) == 0) return 1;
  return 0;
}

// With no items the upper limit is -1 and so is the result, which is why users of selectedIndex
// also test for a negative value.
int32_t CompletionList::bound(int32_t index) const {
  return std::min(std::max(index, 0), static_cast<int32_t>(items.size()) - 1);
}

// The visible range moves only when the selection leaves it: with 8 items in 5 rows showing 0 to
// 4, Down from 4 selects 5 and shows 1 to 5.
void CompletionList::updateIndices(int32_t step) {
  selectedIndex = bound(selectedIndex + step);
  if (selectedIndex < lowerVisibleIndex || selectedIndex > upperVisibleIndex) {
    lowerVisibleIndex = bound(lowerVisibleIndex + step);
    upperVisibleIndex = bound(upperVisibleIndex + step);
    int32_t count = static_cast<int32_t>(items.size()), rows = static_cast<int32_t>(entries.size());
    if (upperVisibleIndex - lowerVisibleIndex != count) {
      // At either end the range is set to span exactly the rows; 8 items in 5 rows end at 3 to 7.
      if (lowerVisibleIndex == 0)
        upperVisibleIndex = rows - 1;
      else if (upperVisibleIndex == count - 1)
        lowerVisibleIndex = count - rows;
    }
  }
}

void CompletionList::updateEntries() {
  updateLabels();
  updateSelectedItem();
  scrollBar->updateHandle(lowerVisibleIndex, static_cast<int32_t>(items.size()), static_cast<int32_t>(entries.size()));
}

void CompletionList::updateLabels() {
  for (size_t i = 0; i < entries.size(); ++i) {
    size_t index = static_cast<size_t>(lowerVisibleIndex) + i;
    // Rows past the last item are blanked, or they would keep words from an earlier filter.
    entries[i]->setItem(index < items.size() ? items[index] : std::string());
  }
}

void CompletionList::updateSelectedItem() {
  for (auto& row : entries) row->set_selected(false);
  int32_t row = selectedIndex - lowerVisibleIndex;
  if (row >= 0 && row < static_cast<int32_t>(entries.size())) entries[row]->set_selected(true);
  // Reports on every refresh, even when the highlight has not moved, so the callback must accept
  // repeats.
  if (selectionChanged) {
    std::optional<std::string> candidate;
    if (selectedIndex >= 0 && selectedIndex < static_cast<int32_t>(items.size())) candidate = items[selectedIndex];
    selectionChanged(candidate);
  }
}

void CompletionList::onKeyDown(platform::Event& event) {
  // The key listener stays on the stage while the list is hidden, so hidden lists must ignore the
  // keys here.
  if (!visible) return;
  // A callback may release the list, so a reference is held until the key is handled.
  auto guard = pm::self(this);
  auto& e = static_cast<KeyboardEvent&>(event);
  switch (e.keyCode) {
    case KEY_ENTER:
      // Reported before close, which can refill items and reset the selection to 0.
      if (completed && selectedIndex >= 0 && selectedIndex < static_cast<int32_t>(items.size()))
        completed(items[selectedIndex]);
      close();
      break;
    case KEY_ESCAPE:
      close();
      break;
    case KEY_UP:
      updateIndices(-1);
      updateEntries();
      break;
    case KEY_DOWN:
      updateIndices(1);
      updateEntries();
      break;
    default:
      updateEntries();
  }
}
