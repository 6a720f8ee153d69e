/*
 * Loads an image through the shared bitmap front end, has GlurbGraphicUtil make a picture of the
 * requested size from it, and shows that picture as an ordinary sprite graphic.
 */
#include "game/glurbUI/GlurbUI9SliceSprite.h"

#include "game/glurbUI/GlurbGraphicUtil.h"
#include "pebblemint/PmG.h"
#include "pebblemint/graphics/PmGraphic.h"
#include "pebblemint/system/frontEnds/BitmapFrontEnd.h"

PM_CLASS_DEF(GlurbUI9SliceSprite, PmSprite, "glurbUI.GlurbUI9SliceSprite")

void GlurbUI9SliceSprite::construct(double x, double y, const std::string& graphicPath,
                                    const platform::Rectangle& rect, const std::vector<int32_t>& slices,
                                    std::optional<int32_t> tileMode) {
  (void)tileMode;
  PmSprite::construct(x, y);
  pm::Ref<PmGraphic> source = PmG::bitmap->add(graphicPath);
  // The base construct has already run, so the sprite still has its position after this return.
  if (!source) return;  // a missing image: the engine's default picture stands in
  loadGraphic(pm::Dynamic(GlurbGraphicUtil::Make9Slice(source.get(), slices, rect)));
}
