#pragma once
// CameraFrontEnd (PmG::cameras): the camera list. Its list object is PmCamera::defaultCameras
// after every reset, so cameras added later draw every object without a list of its own.
#include <cstdint>

#include "core/Object.h"
#include "pebblemint/PmBasic.h"

#include "pebblemint/PmCamera.h"

class CameraFrontEnd : public pm::Object {
  PM_CLASS(CameraFrontEnd)
 public:
  PmCameraList list = std::make_shared<std::vector<pm::Ref<PmCamera>>>();

  void construct() {}

  // Adds a camera and puts its display sprite in the game object, below the input container.
  pm::Ref<PmCamera> add(const pm::Ref<PmCamera>& camera);
  // Takes a camera off the list and out of the game object (destroying it by default).
  void remove(const pm::Ref<PmCamera>& camera, bool destroy = true);
  // Removes every camera, then adds the given one or a new full-size camera, which becomes
  // PmG::camera with ID 0; the list becomes the default camera list.
  void reset(const pm::Ref<PmCamera>& newCamera = nullptr);
  void update(double elapsed);
  // Start of a draw: every visible camera is cleared and filled with its background colour.
  void lock();
  void render();
  // End of a draw: every visible camera draws its screen effects.
  void unlock();
  void resize();

  // The main camera's background (opaque black without one).
  uint32_t get_bgColor() const;
  // Stores the background in every camera of the list.
  uint32_t set_bgColor(uint32_t color);
};
