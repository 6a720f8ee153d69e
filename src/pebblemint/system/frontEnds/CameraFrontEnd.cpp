/*
 * Holds the camera list and passes each stage of the game loop on to its cameras. A draw needs
 * lock, render and unlock in that order: lock empties the batches and paints the background,
 * render draws the batches and unlock puts the effects on top. Drawing skips cameras that are
 * hidden or do not exist, while effects, resize and the background setter reach every listed
 * camera. The list is shared with PmCamera::defaultCameras, so cameras added here also show up
 * there.
 */
#include "pebblemint/system/frontEnds/CameraFrontEnd.h"

#include "pebblemint/PmCamera.h"
#include "pebblemint/PmG.h"
#include "pebblemint/PmGame.h"

PM_CLASS_DEF(CameraFrontEnd, pm::Object, "pebblemint.system.frontEnds.CameraFrontEnd")

namespace {
// Calls f on every camera of the list that is not null, exists and is visible, in order.
template <class F>
void eachVisible(const PmCameraList& list, F f) {
  for (size_t i = 0; i < list->size(); ++i) {
    // Holds a reference of its own, so the camera outlives the call even if f takes it off the
    // list.
    pm::Ref<PmCamera> c = (*list)[i];
    if (c && c->exists && c->visible) f(*c);
  }
}
}  // namespace

void CameraFrontEnd::construct() {
  pm::Object::construct();
  // Shares the list object instead of copying it. Change its contents in place; assigning a new
  // list to `list` would leave the default behind.
  PmCamera::defaultCameras = list;
}

pm::Ref<PmCamera> CameraFrontEnd::add(const pm::Ref<PmCamera>& camera) {
  if (!camera) return camera;
  PmGame* game = PmG::game.get();
  if (game && camera->displaySprite) {
    // Inserting at the container's own index pushes the container up by one: with input at 3, the
    // sprite takes 3 and input moves to 4. Without a container the sprite goes on top.
    int below = game->_inputContainer ? game->getChildIndex(*game->_inputContainer) : -1;
    if (below >= 0) game->addChildAt(*camera->displaySprite, below);
    else game->addChild(*camera->displaySprite);
  }
  list->push_back(camera);
  camera->ID = static_cast<int32_t>(list->size()) - 1;
  cameraAdded->dispatch(camera.get());
  return camera;
}

void CameraFrontEnd::remove(const pm::Ref<PmCamera>& camera, bool destroy) {
  if (!camera) return;
  size_t index = 0;
  while (index < list->size() && (*list)[index].get() != camera.get()) ++index;
  if (index == list->size()) return;
  if (camera->displaySprite)
    if (auto* parent = camera->displaySprite->parent()) parent->removeChild(*camera->displaySprite);
  list->erase(list->begin() + static_cast<std::ptrdiff_t>(index));
  // Every camera behind the gap has moved down by one, and an ID must equal the list index.
  for (size_t i = 0; i < list->size(); ++i) (*list)[i]->ID = static_cast<int32_t>(i);
  if (destroy) camera->destroy();
  cameraRemoved->dispatch(camera.get());
}

void CameraFrontEnd::reset(const pm::Ref<PmCamera>& newCamera) {
  // The background colour carries over to the new default camera: read it while the old one is
  // still whole.
  uint32_t carriedBgColor = get_bgColor();
  // Remembered because get_bgColor also answers, with opaque black, when there is no camera; that
  // stand-by colour must not replace a new camera's own default.
  bool hadCamera = PmG::camera != nullptr;
  while (!list->empty()) remove((*list)[0], true);
  pm::Ref<PmCamera> camera = newCamera;
  if (!camera) {
    PmG::camera = nullptr;  // the old default camera is destroyed: nothing reads it any more
    camera = pm::make<PmCamera>(0, 0, PmG::width, PmG::height);
    if (hadCamera) camera->bgColor = carriedBgColor;
  }
  add(camera);
  PmG::camera = camera;
  camera->ID = 0;
  PmCamera::defaultCameras = list;
}

// Each camera gets the same callback, so it is not tied to one camera's flash; fade and shake do
// likewise.
void CameraFrontEnd::flash(uint32_t color, double duration, const pm::Callback<void()>& onComplete, bool force) {
  for (size_t i = 0; i < list->size(); ++i) (*list)[i]->flash(color, duration, onComplete, force);
}

void CameraFrontEnd::fade(uint32_t color, double duration, bool fadeIn, const pm::Callback<void()>& onComplete,
                          bool force) {
  for (size_t i = 0; i < list->size(); ++i) (*list)[i]->fade(color, duration, fadeIn, onComplete, force);
}

void CameraFrontEnd::shake(double intensity, double duration, const pm::Callback<void()>& onComplete, bool force,
                           std::optional<PmAxes> axes) {
  for (size_t i = 0; i < list->size(); ++i) (*list)[i]->shake(intensity, duration, onComplete, force, axes);
}

void CameraFrontEnd::lock() {
  eachVisible(list, [](PmCamera& c) {
    c.clearDrawStack();
    if (c.canvas) c.canvas->graphics.clear();
    // Splits the ARGB colour into RGB and an opacity from 0 to 1: 0x80FF0000 gives 0xFF0000 and
    // 128 / 255, about 0.5.
    c.fill(c.bgColor & 0xFFFFFF, c.useBgAlphaBlending, (c.bgColor >> 24) / 255.0);
  });
}

void CameraFrontEnd::render() {
  if (!PmG::renderTile) return;
  eachVisible(list, [](PmCamera& c) { c.render(); });
}

void CameraFrontEnd::unlock() {
  eachVisible(list, [](PmCamera& c) { c.drawFX(); });
}

void CameraFrontEnd::update(double elapsed) {
  // Every camera listed when the update starts, in order (a camera update that changes the list
  // does not change who is updated this step).
  std::vector<pm::Ref<PmCamera>> cameras = *list;
  for (const pm::Ref<PmCamera>& c : cameras)
    if (c && c->exists && c->active) c->update(elapsed);
}

void CameraFrontEnd::resize() {
  for (size_t i = 0; i < list->size(); ++i) (*list)[i]->onResize();
}

uint32_t CameraFrontEnd::get_bgColor() const { return PmG::camera ? PmG::camera->bgColor : 0xFF000000u; }

// Writes to all cameras, while get_bgColor reads only the default one, so the two differ once a
// camera is given its own colour.
uint32_t CameraFrontEnd::set_bgColor(uint32_t color) {
  for (size_t i = 0; i < list->size(); ++i) (*list)[i]->bgColor = color;
  return color;
}
