#pragma once
// CameraFrontEnd (PmG::cameras): the camera list and what applies to all cameras at once.
//
// `list` is the cameras in drawing order; a camera's ID is its index. The same list object is
// PmCamera::defaultCameras, the camera list of every object without one of its own. The game loop
// drives it: update each step; lock (clear + background), render (batches) and unlock (flash and
// fade) each draw; reset at every state switch (one new camera of the game's size, which becomes
// PmG::camera); resize after every window or game resize.
#include <cstdint>
#include <optional>

#include "core/Callback.h"
#include "core/Object.h"
#include "pebblemint/PmBasic.h"
#include "pebblemint/PmCamera.h"
#include "pebblemint/util/PmAxes.h"
#include "pebblemint/util/PmSignal.h"

class CameraFrontEnd : public pm::Object {
  PM_CLASS(CameraFrontEnd)
 public:
  PmCameraList list = std::make_shared<std::vector<pm::Ref<PmCamera>>>();
  // Dispatched with each camera after it was added / removed (and destroyed).
  pm::Ref<PmSignal1<PmCamera*>> cameraAdded = pm::make<PmSignal1<PmCamera*>>();
  pm::Ref<PmSignal1<PmCamera*>> cameraRemoved = pm::make<PmSignal1<PmCamera*>>();
  // Dispatched by a camera after its width, height or scale changed.
  pm::Ref<PmSignal1<PmCamera*>> cameraResized = pm::make<PmSignal1<PmCamera*>>();
  // Locks camera bitmaps while drawing; only for bitmap blitting, so without effect here.
  bool useBufferLocking = false;

  void construct();

  // Puts the camera's display sprite in the game object just below the input container, appends
  // the camera (ID = its index) and reports it with cameraAdded.
  pm::Ref<PmCamera> add(const pm::Ref<PmCamera>& camera);
  // Takes a listed camera out of the game object and the list, renumbers the rest, destroys it
  // (by default) and reports it with cameraRemoved. A null or unlisted camera is ignored.
  void remove(const pm::Ref<PmCamera>& camera, bool destroy = true);
  // Removes and destroys every camera, then adds the given one, or a new camera of the game's
  // size at the default zoom which carries the old default camera's background colour; it
  // becomes PmG::camera with ID 0 and the list becomes the default camera list.
  void reset(const pm::Ref<PmCamera>& newCamera = nullptr);
  void flash(uint32_t color = 0xFFFFFFFF, double duration = 1.0, const pm::Callback<void()>& onComplete = nullptr,
             bool force = false);
  void fade(uint32_t color = 0xFF000000, double duration = 1.0, bool fadeIn = false,
            const pm::Callback<void()>& onComplete = nullptr, bool force = false);
  void shake(double intensity = 0.05, double duration = 0.5, const pm::Callback<void()>& onComplete = nullptr,
             bool force = true, std::optional<PmAxes> axes = std::nullopt);
  // Start of a draw: every visible camera empties its batches and fills its background.
  void lock();
  // Every visible camera draws its batches.
  void render();
  // End of a draw: every visible camera draws its flash and fade.
  void unlock();
  void update(double elapsed);
  void resize();

  // The default camera's background (opaque black without one).
  uint32_t get_bgColor() const;
  // Stores the background in every camera of the list.
  uint32_t set_bgColor(uint32_t color);
};
