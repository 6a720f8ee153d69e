#pragma once
// Colour multipliers and offsets applied to straight (non-premultiplied) colour channels:
// channel' = channel × multiplier + offset, clamped to 0..255 when a pixel is written.
// All eight fields are doubles; comparisons are exact and nothing is clamped on store.
namespace platform {

struct ColorTransform {
  double redMultiplier = 1, greenMultiplier = 1, blueMultiplier = 1, alphaMultiplier = 1;
  double redOffset = 0, greenOffset = 0, blueOffset = 0, alphaOffset = 0;

  ColorTransform() = default;
  ColorTransform(double rm, double gm, double bm, double am, double ro = 0, double go = 0, double bo = 0,
                 double ao = 0)
      : redMultiplier(rm), greenMultiplier(gm), blueMultiplier(bm), alphaMultiplier(am), redOffset(ro),
        greenOffset(go), blueOffset(bo), alphaOffset(ao) {}

  // This transform applied after `inner` (the result maps c to this(inner(c))).
  ColorTransform after(const ColorTransform& inner) const {
    return ColorTransform(inner.redMultiplier * redMultiplier, inner.greenMultiplier * greenMultiplier,
                          inner.blueMultiplier * blueMultiplier, inner.alphaMultiplier * alphaMultiplier,
                          inner.redOffset * redMultiplier + redOffset, inner.greenOffset * greenMultiplier + greenOffset,
                          inner.blueOffset * blueMultiplier + blueOffset,
                          inner.alphaOffset * alphaMultiplier + alphaOffset);
  }
  // Applies `second` after this one.
  void concat(const ColorTransform& second) { *this = second.after(*this); }
  bool isIdentity() const {
    return redMultiplier == 1 && greenMultiplier == 1 && blueMultiplier == 1 && alphaMultiplier == 1 &&
           redOffset == 0 && greenOffset == 0 && blueOffset == 0 && alphaOffset == 0;
  }
  bool operator==(const ColorTransform& o) const = default;
};

}  // namespace platform
