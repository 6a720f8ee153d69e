#include "pebblemint/system/frontEnds/CameraFrontEnd.h"

#include <algorithm>

#include "pebblemint/PmCamera.h"
#include "pebblemint/PmG.h"
#include "pebblemint/PmGame.h"

PM_CLASS_DEF(CameraFrontEnd, pm::Object, "pebblemint.system.frontEnds.CameraFrontEnd")

namespace {
template <class F>
void eachCamera(const PmCameraList& list, bool needVisible, bool needActive, F f) {
  for (size_t i = 0; i < list->size(); ++i) {
    pm::Ref<PmCamera> c = (*list)[i];
    if (!c || !c->exists) continue;
    if (needVisible && !c->visible) continue;
    if (needActive && !c->active) continue;
    f(*c);
  }
}
}  // namespace

pm::Ref<PmCamera> CameraFrontEnd::add(const pm::Ref<PmCamera>& camera) {
  if (!camera) return camera;
  if (PmGame* game = PmG::game.get()) {
    int below = game->getChildIndex(*game->_inputContainer);
    if (below >= 0) game->addChildAt(*camera->flashSprite, below);
    else game->addChild(*camera->flashSprite);
  }
  list->push_back(camera);
  camera->ID = static_cast<int32_t>(list->size()) - 1;
  return camera;
}

void CameraFrontEnd::remove(const pm::Ref<PmCamera>& camera, bool destroy) {
  if (!camera) return;
  auto it = std::find_if(list->begin(), list->end(), [&](const pm::Ref<PmCamera>& c) { return c.get() == camera.get(); });
  if (it != list->end()) list->erase(it);
  if (auto* parent = camera->flashSprite->parent()) parent->removeChild(*camera->flashSprite);
  for (size_t i = 0; i < list->size(); ++i) (*list)[i]->ID = static_cast<int32_t>(i);
  if (destroy) camera->destroy();
}

void CameraFrontEnd::reset(const pm::Ref<PmCamera>& newCamera) {
  while (!list->empty()) remove(list->back());
  PmG::camera = add(newCamera ? newCamera : pm::make<PmCamera>(0, 0, PmG::width, PmG::height));
  PmG::camera->ID = 0;
  PmCamera::defaultCameras = list;
}

void CameraFrontEnd::update(double elapsed) {
  eachCamera(list, false, true, [&](PmCamera& c) { c.update(elapsed); });
}

void CameraFrontEnd::lock() {
  eachCamera(list, true, false, [](PmCamera& c) {
    c.clearDrawStack();
    c.fill(c.bgColor, c.useBgAlphaBlending, ((c.bgColor >> 24) & 0xFF) / 255.0);
  });
}

void CameraFrontEnd::render() {
  eachCamera(list, true, false, [](PmCamera& c) { c.render(); });
}

void CameraFrontEnd::unlock() {
  eachCamera(list, true, false, [](PmCamera& c) { c.drawFX(); });
}

void CameraFrontEnd::resize() {
  for (size_t i = 0; i < list->size(); ++i)
    if (pm::Ref<PmCamera> c = (*list)[i]) c->onResize();
}

uint32_t CameraFrontEnd::get_bgColor() const { return PmG::camera ? PmG::camera->bgColor : 0xFF000000u; }

uint32_t CameraFrontEnd::set_bgColor(uint32_t color) {
  for (auto& c : *list)
    if (c) c->bgColor = color;
  return color;
}
