#pragma once
// PmBasic: the root of every engine object in the update and draw tree: four life flags, a free
// tag, a kind code and an optional own camera list.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/Object.h"
#include "pebblemint/util/IPmDestroyable.h"

class PmCamera;
// A camera list; lists are shared by reference (an object's own list, PmCamera::defaultCameras).
using PmCameraList = std::shared_ptr<std::vector<pm::Ref<PmCamera>>>;

class PmBasic : public pm::Object, public IPmDestroyable {
  PM_CLASS(PmBasic)
 public:
  int32_t ID = -1;
  bool active = true;
  bool visible = true;
  bool alive = true;
  bool exists = true;
  // Kind code: 0 plain, 1 PmObject, 2 typed group, 3 tilemap, 4 sprite group.
  int32_t pebblemintType = 0;
  PmCameraList _cameras;

  void construct() {}

  void destroy() override;
  virtual void kill();
  virtual void revive();
  virtual void update(double elapsed) {}
  virtual void draw() {}
  virtual bool set_visible(bool value);
  virtual bool set_active(bool value);
  virtual bool set_exists(bool value);
  virtual bool set_alive(bool value);
  virtual PmCameraList set_cameras(PmCameraList value);
  std::string toString() override;

  bool get_visible() const { return visible; }
  bool get_active() const { return active; }
  bool get_exists() const { return exists; }
  bool get_alive() const { return alive; }
  pm::Ref<PmCamera> get_camera();
  pm::Ref<PmCamera> set_camera(const pm::Ref<PmCamera>& value);
  PmCameraList get_cameras();
};
