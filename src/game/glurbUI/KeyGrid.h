#pragma once
// KeyGrid: a rectangular grid of keys (GlurbKey, or NullKey for a blank cell) built from a text, a
// range of character codes or a list of ranges, 22 pixels apart. Keys are linked to their
// neighbours with wrap-around inside each row; linkHorizontal and linkVertical link the row ends and
// the top and bottom rows to one widget beside and one below the grid. The keys type through the
// keyboard's pressLetter and erase through its backspace.
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "game/GlurbInteractable.h"
#include "pebblemint/group/PmTypedSpriteGroup.h"

// What the keys of a grid call.
class KeyGridKeyboard {
 public:
  virtual ~KeyGridKeyboard() = default;
  virtual void pressLetter(const std::string& letter) = 0;
  virtual void backspace() = 0;
};

class KeyGrid : public PmTypedSpriteGroup {
  PM_CLASS(KeyGrid)
 public:
  using Row = std::vector<pm::Ref<GlurbInteractable>>;
  std::vector<Row> grid;
  static constexpr int32_t PITCH = 22;
  // The keys' width and the distance from one column to the next (a grid of wide letters, the
  // Cyrillic capitals, takes wider keys); set before the grid is built.
  int32_t keyWidth = 20;
  int32_t pitchX = PITCH;

  void construct(double x = 0, double y = 0, int32_t maxSize = 0);
  void destroy() override;

  static std::string codeToUnicode(int32_t code);
  void buildGridFromCodeRange(int32_t columns, int32_t rows, int32_t first, int32_t last, KeyGridKeyboard* keyboard);
  // Ranges [first, last]; a missing number reads as 0.
  void buildGridFromRanges(int32_t columns, int32_t rows, const std::vector<std::vector<int32_t>>& ranges,
                           KeyGridKeyboard* keyboard);
  // One key per character (code point) of the text; a space is a blank cell.
  void buildGridFromString(int32_t columns, int32_t rows, const std::string& text, KeyGridKeyboard* keyboard);
  // The widget below the grid: one extra row below the bottom and above the top row.
  void linkVertical(const pm::Ref<GlurbInteractable>& widget);
  // The widget beside the grid: one extra cell at both ends of every row.
  void linkHorizontal(const pm::Ref<GlurbInteractable>& widget);
  void buildGrid(int32_t columns, int32_t rows, int32_t lastIndex, const std::function<std::string(int32_t)>& textAt,
                 KeyGridKeyboard* keyboard);
};
