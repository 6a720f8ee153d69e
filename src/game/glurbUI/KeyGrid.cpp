/*
 * Turns characters into rows of linked keys. The three public builders each reduce their input to
 * a last index and a function from index to text, and buildGrid does the layout and the linking
 * for all of them. linkHorizontal and linkVertical then rewrite the outer links of the finished
 * grid, so they have to follow a build. Through deselect handlers they also keep the outside
 * widget's links pointing at the row or column the player came from.
 */
#include "game/glurbUI/KeyGrid.h"

#include <algorithm>
#include <cmath>

#include "core/Numbers.h"
#include "core/Utf8.h"
#include "game/glurbUI/GlurbKey.h"
#include "game/glurbUI/NullKey.h"

PM_CLASS_DEF(KeyGrid, PmTypedSpriteGroup, "glurbUI.KeyGrid")

void KeyGrid::construct(double x, double y, int32_t maxSize) { PmTypedSpriteGroup::construct(x, y, maxSize); }

void KeyGrid::destroy() {
  grid.clear();
  PmTypedSpriteGroup::destroy();
}

std::string KeyGrid::codeToUnicode(int32_t code) { return pm::utf8Encode(std::u32string(1, char32_t(code))); }

void KeyGrid::buildGridFromCodeRange(int32_t columns, int32_t rows, int32_t first, int32_t last,
                                     KeyGridKeyboard* keyboard) {
  // Both ends are included: 65 to 90 gives a last index of 25 and so 26 keys.
  buildGrid(columns, rows, last - first, [first](int32_t i) { return codeToUnicode(first + i); }, keyboard);
}

void KeyGrid::buildGridFromRanges(int32_t columns, int32_t rows, const std::vector<std::vector<int32_t>>& ranges,
                                  KeyGridKeyboard* keyboard) {
  std::vector<int32_t> codes;
  for (const auto& r : ranges) {
    const int32_t first = r.size() > 0 ? r[0] : 0, last = r.size() > 1 ? r[1] : 0;
    for (int32_t c = first; c <= last; ++c) codes.push_back(c);
  }
  // Without any code the last index is -1, which buildGrid answers with an empty grid. The lambda
  // holds its own copy of the codes.
  buildGrid(columns, rows, int32_t(codes.size()) - 1, [codes](int32_t i) { return codeToUnicode(codes[size_t(i)]); },
            keyboard);
}

void KeyGrid::buildGridFromString(int32_t columns, int32_t rows, const std::string& text, KeyGridKeyboard* keyboard) {
  // Decoding first makes the index count characters; indexing the UTF-8 bytes would split accented
  // or Cyrillic letters.
  std::u32string chars = pm::utf8Decode(text);
  buildGrid(columns, rows, int32_t(chars.size()) - 1,
            [chars](int32_t i) { return pm::utf8Encode(std::u32string(1, chars[size_t(i)])); }, keyboard);
}

void KeyGrid::buildGrid(int32_t columns, int32_t rows, int32_t lastIndex,
                        const std::function<std::string(int32_t)>& textAt, KeyGridKeyboard* keyboard) {
  grid.clear();
  if (rows < 1 || lastIndex < 0 || columns < 1) return;
  int32_t index = 0;
  pm::Ref<GlurbInteractable> above;
  for (int32_t r = 0; r < rows; ++r) {
    Row row;
    pm::Ref<GlurbInteractable> previous;
    for (int32_t c = 0; c < columns && index <= lastIndex; ++c) {
      const std::string t = textAt(index);
      pm::Ref<GlurbInteractable> key;
      if (t == " ") {
        key = pm::make<NullKey>();
      } else {
        // The letter is copied into the action, but the keyboard is kept as a plain pointer and
        // must outlive the keys. With a null keyboard the keys do nothing.
        GlurbInteractable::Action type = [keyboard, t] {
          if (keyboard) keyboard->pressLetter(t);
        };
        GlurbInteractable::Action erase = [keyboard] {
          if (keyboard) keyboard->backspace();
        };
        key = pm::make<GlurbKey>(t, type, erase, keyWidth);
      }
      key->setPosition(x + pitchX * c, y + PITCH * r);
      if (previous) {
        key->left = previous;
        previous->right = key;
      }
      // `above` walks along the upper row in step with c. If the last row is shorter, the upper
      // keys beyond its end keep no `down` link, which linkVertical relies on.
      if (above) {
        key->up = above;
        above->down = key;
        above = above->right;
      }
      row.push_back(key);
      add(pm::Ref<PmSprite>(key));
      ++index;
      previous = key;
    }
    // Closes the row into a ring; a row of one key links to itself. The next row starts its walk
    // at this row's first key.
    if (!row.empty()) {
      row.back()->right = row.front();
      row.front()->left = row.back();
      above = row.front();
    }
    grid.push_back(row);
    // Stops once the characters run out, so the grid may have fewer rows than asked for and no
    // stored row is empty.
    if (index > lastIndex) break;
  }
}

void KeyGrid::linkHorizontal(const pm::Ref<GlurbInteractable>& widget) {
  if (grid.empty() || !widget) return;
  for (const Row& row : grid) {
    if (row.empty()) continue;
    pm::Ref<GlurbInteractable> first = row.front(), last = row.back();
    pm::Ref<GlurbInteractable> w = widget;
    last->right = widget;
    // Leaving a row's last key aims the widget's right link at the same row's first key, so going
    // right twice from the end of row 2 returns to the start of row 2. The handler on the first
    // key mirrors this to the left.
    last->set_onDeselect([w, first] { w->right = first; });
    first->left = widget;
    first->set_onDeselect([w, last] { w->left = last; });
  }
  // Until a handler changes them, the widget's links lead to the row whose y equals its own
  // exactly, or else to the bottom row.
  const Row* chosen = &grid.back();
  for (const Row& row : grid)
    if (!row.empty() && row.front()->y == widget->y) {
      chosen = &row;
      break;
    }
  if (!chosen->empty()) {
    widget->right = chosen->front();
    widget->left = chosen->back();
  }
}

void KeyGrid::linkVertical(const pm::Ref<GlurbInteractable>& widget) {
  if (grid.empty() || !widget) return;
  pm::Ref<GlurbInteractable> w = widget;
  const Row& top = grid.front();
  const Row& bottom = grid.back();
  const Row& secondLast = grid.size() > 1 ? grid[grid.size() - 2] : grid.front();
  for (size_t i = 0; i < top.size(); ++i) {
    top[i]->up = widget;
    // Where the bottom row is too short, the row above it supplies the target. With rows of 3, 3
    // and 2 keys, leaving the third top key aims the widget's `up` at the third key of the middle
    // row.
    pm::Ref<GlurbInteractable> target =
        i < bottom.size() ? bottom[i] : (i < secondLast.size() ? secondLast[i] : pm::Ref<GlurbInteractable>());
    top[i]->set_onDeselect([w, target] { w->up = target; });
  }
  for (size_t i = 0; i < bottom.size(); ++i) {
    bottom[i]->down = widget;
    pm::Ref<GlurbInteractable> target = i < top.size() ? top[i] : nullptr;
    bottom[i]->set_onDeselect([w, target] { w->down = target; });
  }
  if (grid.size() > 1) {
    for (size_t i = 0; i < secondLast.size(); ++i) {
      // A key that already has one below it is skipped; only those hanging over a short bottom row
      // lead straight to the widget.
      if (secondLast[i]->down) continue;
      secondLast[i]->down = widget;
      pm::Ref<GlurbInteractable> target = i < top.size() ? top[i] : nullptr;
      secondLast[i]->set_onDeselect([w, target] { w->down = target; });
    }
  }
  // Starting links near the middle of the top row, limited to the bottom row's length. With 10
  // keys on top and 3 at the bottom, `up` gets bottom index min(4, 2) = 2 and `down` gets top
  // index 4.
  const int32_t k = pm::toInt32(std::min(top.size() * 0.5 - 1, double(bottom.size()) - 1));
  widget->up = k >= 0 && size_t(k) < bottom.size() ? bottom[size_t(k)] : nullptr;
  const int32_t m = pm::toInt32(top.size() * 0.5);
  widget->down = m - 1 >= 0 && size_t(m - 1) < top.size() ? top[size_t(m - 1)] : nullptr;
}
