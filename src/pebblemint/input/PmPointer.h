#pragma once
// PmPointer: one position on the game screen held as integers, the base of the mouse and of every
// touch.
//
// The global position (_globalScreenX/Y, game pixels before any camera) is the source; the screen
// position (in the view of PmG::camera) and the world position (screen plus the camera's scroll)
// are derived from it by updatePositions and truncated toward zero. Positions relative to any
// other camera are computed on demand. With no camera (before the cameras exist) a camera at
// (0, 0), zoom 1, with no scroll is assumed.
//
// Window coordinates become game pixels through the scale mode's scale; while the scale has no
// area (before the window is first measured, or a window of no size) the global position keeps its
// last value instead of dividing by zero.
#include <cstdint>
#include <string>

#include "core/Object.h"

class PmBasic;
class PmCamera;
class PmPoint;

class PmPointer : public pm::Object {
  PM_CLASS(PmPointer)
 public:
  // World position through the default camera, truncated toward zero.
  int32_t x = 0;
  int32_t y = 0;
  // Position in the default camera's view, truncated toward zero.
  int32_t screenX = 0;
  int32_t screenY = 0;
  int32_t _globalScreenX = 0;
  int32_t _globalScreenY = 0;

  // Scratch point shared by every pointer (its content after a call belongs to nobody).
  static PmPoint* _cachedPoint();

  void construct() { pm::Object::construct(); }

  // The position in the view of `camera` (PmG::camera when null), not truncated, written into
  // `point` (a new pooled point, owned by the caller, when null).
  PmPoint* getScreenPosition(PmCamera* camera = nullptr, PmPoint* point = nullptr);
  // The position in the world coordinates of `camera`.
  PmPoint* getWorldPosition(PmCamera* camera = nullptr, PmPoint* point = nullptr);
  // The position inside the camera's visible area.
  PmPoint* getPositionInCameraView(PmCamera* camera = nullptr, PmPoint* point = nullptr);
  // (x, y), the stored world position.
  PmPoint* getPosition(PmPoint* point = nullptr);
  // Whether the pointer lies over the object, or over any existing member of a group (every member
  // is visited). Anything that is neither a group nor an object gives false.
  bool overlaps(PmBasic* objectOrGroup, PmCamera* camera = nullptr);
  // Sets the global position from window coordinates and recomputes the others.
  void setGlobalScreenPositionUnsafe(double x, double y);
  void updatePositions();
  std::string toString() override;

  // Window coordinates to game pixels through the scale mode's scale, truncated toward zero;
  // false (and nothing written) while the scale has no area.
  static bool windowToGlobal(double windowX, double windowY, int32_t& globalX, int32_t& globalY);
};
