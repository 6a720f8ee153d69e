#pragma once
// PmBaseAnimation: a named animation that belongs to one animation controller and selects a frame
// of the controller's sprite by index (`curIndex`). The controller shows that frame only while
// this animation is its current one. Base of PmAnimation and PmPrerotatedAnimation.
#include <cstdint>
#include <optional>
#include <string>

#include "core/Object.h"
#include "pebblemint/animation/PmAnimationController.h"
#include "pebblemint/util/IPmDestroyable.h"

class PmBaseAnimation : public pm::Object, public IPmDestroyable {
  PM_CLASS(PmBaseAnimation)
 public:
  // The owning controller (it owns this animation); reads null once the controller is freed and
  // after destroy.
  PmAnimationController::Weak parent;
  // Null after destroy.
  std::optional<std::string> name;
  int32_t curIndex = 0;

  void construct(PmAnimationController* parent = nullptr, std::optional<std::string> name = std::nullopt);

  int32_t get_curIndex() const { return curIndex; }
  virtual int32_t set_curIndex(int32_t value);
  void destroy() override;
  virtual void update(double elapsed);
  // A copy of this animation for another controller; null for the base.
  virtual pm::Ref<PmBaseAnimation> clone(PmAnimationController* newParent);
};
