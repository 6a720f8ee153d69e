#pragma once
// PostProcess: one full-screen pass of the game object's post-process chain; `to` names the next
// pass. The game adds none.
//
// Skeleton: the chain links and the calls the loop makes; the passes' drawing comes with the
// effects package.
#include "platform/display/Sprite.h"

class PostProcess : public platform::Sprite {
  PM_CLASS(PostProcess)
 public:
  pm::Ref<PostProcess> to;
  // Running time of the pass in seconds.
  double time = 0;

  void construct() { platform::Sprite::construct(); }
  pm::Ref<PostProcess> set_to(const pm::Ref<PostProcess>& next) { return to = next; }
  // Start of a draw on the first pass of the chain.
  void capture() {}
  // The stage was resized.
  void rebuild() {}
  void update(double elapsed) { time += elapsed; }
};
