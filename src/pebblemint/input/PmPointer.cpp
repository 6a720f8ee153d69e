/*
 * Turns window coordinates into integer game pixels, then derives the screen and world positions
 * from them through a camera. setGlobalScreenPositionUnsafe drives the chain: windowToGlobal
 * writes the global position and updatePositions refreshes the stored values. These go stale when
 * the camera moves, until updatePositions runs again. Intermediate results use one static point,
 * so a caller must read it before the next pointer call.
 */
#include "pebblemint/input/PmPointer.h"

#include <cmath>

#include "core/Numbers.h"
#include "core/Property.h"
#include "pebblemint/PmCamera.h"
#include "pebblemint/PmG.h"
#include "pebblemint/PmObject.h"
#include "pebblemint/group/PmTypedGroup.h"
#include "pebblemint/math/PmPoint.h"
#include "pebblemint/system/scaleModes/BaseScaleMode.h"
#include "pebblemint/util/LabelValuePair.h"
#include "pebblemint/util/PmStringUtil.h"

PM_CLASS_DEF(PmPointer, pm::Object, "pebblemint.input.PmPointer", PM_FIELD(x), PM_FIELD(y), PM_FIELD(screenX),
             PM_FIELD(screenY))

namespace {

// The camera values the pointer arithmetic reads; a missing camera is an identity view.
struct View {
  double x = 0, y = 0, width = 0, height = 0, zoom = 1, initialZoom = 1, scrollX = 0, scrollY = 0;
  double viewOffsetX = 0, viewOffsetY = 0;
};

View viewOf(PmCamera* camera) {
  View v;
  // Falls back in two stages: the default camera, then the identity values above, whose zoom of 1
  // keeps the divisions below defined.
  if (!camera) camera = PmG::camera.get();
  if (!camera) return v;
  v.x = camera->x;
  v.y = camera->y;
  v.width = camera->width;
  v.height = camera->height;
  v.zoom = camera->zoom;
  v.initialZoom = camera->initialZoom;
  if (camera->scroll) {
    v.scrollX = camera->scroll->x;
    v.scrollY = camera->scroll->y;
  }
  v.viewOffsetX = camera->viewOffsetX;
  v.viewOffsetY = camera->viewOffsetY;
  return v;
}

}  // namespace

PmPoint* PmPointer::_cachedPoint() {
  static PmPoint* point = PmPoint::get(0, 0);
  return point;
}

PmPoint* PmPointer::getScreenPosition(PmCamera* camera, PmPoint* point) {
  View c = viewOf(camera);
  if (!point) point = PmPoint::get();
  // Zoom is centred on the camera's middle. With camera x 0, width 640, zoom 2 and initialZoom 1,
  // global 320 gives (320 + 320) / 2 = 320, while global 0 gives 160.
  point->set_x((_globalScreenX - c.x + 0.5 * c.width * (c.zoom - c.initialZoom)) / c.zoom);
  point->set_y((_globalScreenY - c.y + 0.5 * c.height * (c.zoom - c.initialZoom)) / c.zoom);
  return point;
}

PmPoint* PmPointer::getWorldPosition(PmCamera* camera, PmPoint* point) {
  View c = viewOf(camera);
  if (!point) point = PmPoint::get();
  PmPoint* screen = getScreenPosition(camera, _cachedPoint());
  // `point` may be the shared scratch point itself, as in updatePositions: both sums are computed
  // before set writes to it.
  point->set(screen->x + c.scrollX, screen->y + c.scrollY);
  return point;
}

PmPoint* PmPointer::getPositionInCameraView(PmCamera* camera, PmPoint* point) {
  View c = viewOf(camera);
  if (!point) point = PmPoint::get();
  point->set_x((_globalScreenX - c.x) / c.zoom + c.viewOffsetX);
  point->set_y((_globalScreenY - c.y) / c.zoom + c.viewOffsetY);
  return point;
}

PmPoint* PmPointer::getPosition(PmPoint* point) {
  if (!point) point = PmPoint::get();
  return point->set(x, y);
}

bool PmPointer::overlaps(PmBasic* objectOrGroup, PmCamera* camera) {
  if (PmTypedGroup* group = PmTypedGroup::resolveGroup(objectOrGroup)) {
    bool result = false;
    group->forEachExists([&](PmBasic* member) {
      // Recurses, so nested groups are searched too; the flag is only ever raised, so a later miss
      // cannot undo a hit.
      if (overlaps(member, camera)) result = true;
    });
    return result;
  }
  auto* object = dynamic_cast<PmObject*>(objectOrGroup);
  if (!object) return false;
  // Tests the stored, truncated x and y whichever camera is passed; the camera only goes on to
  // overlapsPoint.
  getPosition(_cachedPoint());
  return object->overlapsPoint(_cachedPoint(), true, camera);
}

void PmPointer::setGlobalScreenPositionUnsafe(double windowX, double windowY) {
  // The result can be ignored: on false the old global position stays, and the derived positions
  // are still recomputed for the current camera.
  windowToGlobal(windowX, windowY, _globalScreenX, _globalScreenY);
  updatePositions();
}

void PmPointer::updatePositions() {
  PmPoint* p = getScreenPosition(PmG::camera.get(), _cachedPoint());
  screenX = pm::toInt32(p->x);
  screenY = pm::toInt32(p->y);
  // Starts again from the untruncated screen position: screen 10.5 with scroll 0.5 gives screenX
  // 10 but x 11.
  p = getWorldPosition(PmG::camera.get(), _cachedPoint());
  x = pm::toInt32(p->x);
  y = pm::toInt32(p->y);
}

std::string PmPointer::toString() {
  return PmStringUtil::getDebugString({LabelValuePair::weak("x", x), LabelValuePair::weak("y", y)});
}

bool PmPointer::windowToGlobal(double windowX, double windowY, int32_t& globalX, int32_t& globalY) {
  if (!PmG::scaleMode || !PmG::scaleMode->scale) return false;
  double sx = PmG::scaleMode->scale->x, sy = PmG::scaleMode->scale->y;
  // Both axes are checked before either output is written, so a new x is never paired with an old
  // y. At scale 2, window 301 becomes 150.
  if (!(sx != 0 && sy != 0 && std::isfinite(sx) && std::isfinite(sy))) return false;
  globalX = pm::toInt32(windowX / sx);
  globalY = pm::toInt32(windowY / sy);
  return true;
}
