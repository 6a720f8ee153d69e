#pragma once
// PmCamera: a view of the world drawn into its own display sprite in the game object.
//
// The engine core's part: the default camera list and zoom, the view rectangle and zoom, the
// background colour and the display sprite whose canvas the frame is cleared and filled into.
// Scrolling, following, draw batches and screen effects come with the rendering.
#include <cstdint>

#include "pebblemint/PmBasic.h"
#include "platform/display/Sprite.h"

class PmPoint;
class PmRect;

class PmCamera : public PmBasic {
  PM_CLASS(PmCamera)
 public:
  // The camera list of objects that have no list of their own (null until the cameras front end
  // publishes its list).
  static PmCameraList defaultCameras;
  // Zoom of cameras made without one (PmG::init sets it to the game's zoom).
  static double defaultZoom;

  // Scroll of the view in world pixels.
  PmPoint* scroll = nullptr;

  // Camera list and background (engine core)
  double x = 0;
  double y = 0;
  int32_t width = 0;
  int32_t height = 0;
  double zoom = 1;
  // Geometry read by the pointers (keyboard, mouse and touch)
  // The zoom the camera was made with; never changes afterwards.
  double initialZoom = 1;
  // 32-bit ARGB background, filled in before anything is drawn each frame.
  uint32_t bgColor = 0xFF000000;
  bool useBgAlphaBlending = false;
  // The camera's display sprite in the game object, and the canvas inside it that holds the
  // frame's fill (scaled by the zoom).
  pm::Ref<platform::Sprite> flashSprite = pm::make<platform::Sprite>();
  pm::Ref<platform::Sprite> canvas = pm::make<platform::Sprite>();

  // Object queries on the camera's view (isOnScreen, bounding boxes). The visible part of the
  // camera in its own pixels: left and top edge, right and bottom edge (set by the camera proper;
  // here plain values). Left and top are in game pixels (0 while the zoom is the initial zoom).
  double viewOffsetX = 0;
  double viewOffsetY = 0;
  double viewOffsetWidth = 0;
  double viewOffsetHeight = 0;
  // The default for objects whose own pixel-perfect choice is unset.
  bool pixelPerfectRender = false;
  // With the tile renderer a rectangle on the view needs no change: returns it as it is.
  PmRect* transformRect(PmRect* rect) { return rect; }

  // A width or height of 0 is the game's; a zoom of 0 the default zoom.
  void construct(double x = 0, double y = 0, int32_t width = 0, int32_t height = 0, double zoom = 0);
  void destroy() override;

  // Empties what was drawn into the camera this frame.
  void clearDrawStack();
  // Fills the whole view with a colour (rgb of `color`, at `fxAlpha` opacity).
  void fill(uint32_t color, bool blendAlpha = true, double fxAlpha = 1.0);
  // Draws what was collected this frame (nothing more than the fills yet).
  void render() {}
  // Draws the screen effects (flash, fade).
  void drawFX() {}
  // The stage size changed.
  void onResize();
  void updateFlashSpritePosition();
};
