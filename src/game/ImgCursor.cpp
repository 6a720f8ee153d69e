/*
 * Builds the pointer bitmap from the picture asset at PATH.
 */
#include "game/ImgCursor.h"

#include "platform/assets/Assets.h"

PM_CLASS_DEF(ImgCursor, platform::Bitmap, "ImgCursor")

void ImgCursor::construct() { platform::Bitmap::construct(platform::Assets::getBitmapData(PATH)); }
