#pragma once
// What the GL view tests draw: plain squares for the rasteriser and views that fill a rectangle
// of the stage with one colour through GL.
#include <cstdint>

#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/display/OpenGLView.h"
#include "platform/gl/GL.h"

namespace glviewtest {

constexpr uint32_t kSky = 0x203060, kRed = 0xFFE03020u, kBlue = 0xFF2050E0u;

inline pm::Ref<platform::Bitmap> square(double x, double y, int w, int h, uint32_t argb) {
  auto b = pm::make<platform::Bitmap>(platform::BitmapData::create(w, h, true, argb));
  b->x = x;
  b->y = y;
  return b;
}

// A view that fills the stage rectangle (x, y, w, h) (top-left origin) with one colour and counts
// its renders.
inline pm::Ref<platform::OpenGLView> filler(int x, int y, int w, int h, float r, float g, float b,
                                            int* renders = nullptr) {
  using platform::GL;
  auto view = pm::make<platform::OpenGLView>();
  view->render = [=](const platform::Rectangle& stage) {
    if (renders) ++*renders;
    GL::enable(GL::SCISSOR_TEST);
    GL::scissor(x, int(stage.height) - y - h, w, h);
    GL::clearColor(r, g, b, 1);
    GL::clear(GL::COLOR_BUFFER_BIT);
    GL::disable(GL::SCISSOR_TEST);
  };
  return view;
}

}  // namespace glviewtest
