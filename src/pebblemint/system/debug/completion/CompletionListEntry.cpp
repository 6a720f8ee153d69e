/*
 * Stacks a text field over a bitmap to make a row. Selection swaps which of the two shared bitmaps
 * the row points at, so highlighting a row draws and allocates no pixels.
 */
#include "pebblemint/system/debug/completion/CompletionListEntry.h"

#include "pebblemint/system/debug/DebuggerUtil.h"

PM_CLASS_DEF(CompletionListEntry, platform::Sprite, "pebblemint.system.debug.completion.CompletionListEntry")

pm::Ref<platform::BitmapData> CompletionListEntry::normalBitmapData;
pm::Ref<platform::BitmapData> CompletionListEntry::highlightBitmapData;

void CompletionListEntry::construct() {
  platform::Sprite::construct();
  selected = false;
  // Runs before the Bitmap is made, which takes normalBitmapData as its picture.
  initBitmapDatas();
  background = pm::make<platform::Bitmap>(normalBitmapData);
  addChild(*background);
  label = DebuggerUtil::createTextField();
  label->x = GUTTER;
  addChild(*label);
}

void CompletionListEntry::setItem(const std::string& text) {
  label->setText(text);
  // A text 90 wide keeps its own size; one 200 wide is fixed at 150 with auto-size off, so the
  // field stops following its text.
  if (label->width() > WIDTH) {
    label->setWidth(WIDTH);
    label->setAutoSize(platform::TextFieldAutoSize::NONE);
  }
}

bool CompletionListEntry::set_selected(bool value) {
  if (value == selected) return value;
  background->bitmapData = value ? highlightBitmapData : normalBitmapData;
  return selected = value;
}

void CompletionListEntry::initBitmapDatas() {
  if (!normalBitmapData) normalBitmapData = platform::BitmapData::create(WIDTH, HEIGHT, true, COLOR_NORMAL);
  if (!highlightBitmapData) highlightBitmapData = platform::BitmapData::create(WIDTH, HEIGHT, true, COLOR_HIGHLIGHT);
}
