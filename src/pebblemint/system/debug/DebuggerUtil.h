#pragma once
// DebuggerUtil: how the debugger overlay makes its text fields (single line, unselectable, in the
// "Pebble Debug" font, growing to the right with their text, the colour's alpha byte becoming the
// field's alpha) and passes its icon bitmaps. Static operations only.
#include <cstdint>

#include "core/Ref.h"
#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/text/TextField.h"

class DebuggerUtil {
 public:
  DebuggerUtil() = delete;

  // A new text field prepared by initTextField.
  static pm::Ref<platform::TextField> createTextField(double x = 0, double y = 0, uint32_t color = 0xFFFFFFFF,
                                                      int32_t size = 12);
  // Prepares the field (position, one unselectable line, the debugger font at `size` in the colour
  // without its alpha byte, alpha = the alpha byte / 255, left auto-size) and returns it. Its
  // text is left as it is.
  static platform::TextField& initTextField(platform::TextField& textField, double x = 0, double y = 0,
                                            uint32_t color = 0xFFFFFFFF, int32_t size = 12);
  // A bitmap display object of a width × height image filled with one ARGB colour: the overlay's
  // panels and shadows are such one-pixel images stretched by their scale.
  static pm::Ref<platform::Bitmap> solidBitmap(int width, int height, uint32_t color);
  // Makes `icon` a transparent width × height image holding the engine asset's pixels (the embedded
  // icon classes are built this way; a missing asset leaves it transparent).
  static void loadIcon(platform::BitmapData& icon, const char* assetId, int width, int height);
  // The bitmap itself: icons are shown at the size they were drawn.
  static const pm::Ref<platform::BitmapData>& fixSize(const pm::Ref<platform::BitmapData>& bitmap) { return bitmap; }
};
