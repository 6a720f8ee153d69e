/*
 * Builds the debugger overlay's text fields and bitmaps. createTextField() makes a field and
 * leaves its set-up to initTextField(), which can also be used on a field the caller already has;
 * loadIcon() likewise fills a bitmap made elsewhere.
 */
#include "pebblemint/system/debug/DebuggerUtil.h"

#include "pebblemint/system/PmAssets.h"
#include "platform/assets/Assets.h"
#include "platform/text/Font.h"
#include "platform/text/TextFormat.h"

pm::Ref<platform::TextField> DebuggerUtil::createTextField(double x, double y, uint32_t color, int32_t size) {
  auto field = pm::make<platform::TextField>();
  initTextField(*field, x, y, color, size);
  return field;
}

platform::TextField& DebuggerUtil::initTextField(platform::TextField& textField, double x, double y, uint32_t color,
                                                 int32_t size) {
  // The font file registers the face "Pebble Debug" (once; the library caches it).
  platform::Assets::getFont(PmAssets::FONT_DEBUGGER_FILE);
  textField.x = x;
  textField.y = y;
  textField.multiline = false;
  textField.setWordWrap(false);
  textField.setEmbedFonts(true);
  textField.selectable = false;
  auto format = pm::make<platform::TextFormat>(PmAssets::FONT_DEBUGGER, double(size), color & 0xFFFFFF);
  textField.setDefaultTextFormat(*format);
  // 0x80FFFFFF gives 128 / 255, about 0.5, while the text format above gets plain 0xFFFFFF.
  textField.alpha = double((color >> 24) & 0xFF) / 255;
  textField.setAutoSize(platform::TextFieldAutoSize::LEFT);
  return textField;
}

void DebuggerUtil::loadIcon(platform::BitmapData& icon, const char* assetId, int width, int height) {
  // The qualified name runs the base class's construct() even when `icon` is a subclass whose own
  // construct() called loadIcon().
  icon.platform::BitmapData::construct(width, height, true, 0x00000000);
  if (auto source = platform::Assets::getBitmapData(assetId))
    icon.copyPixels(*source, source->rect(), platform::Point(0, 0));
}

pm::Ref<platform::Bitmap> DebuggerUtil::solidBitmap(int width, int height, uint32_t color) {
  return pm::make<platform::Bitmap>(platform::BitmapData::create(width, height, true, color));
}
