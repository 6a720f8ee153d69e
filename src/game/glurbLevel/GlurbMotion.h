#pragma once
// GlurbMotion: a stage motion. Every step a stage object hands a fresh identity transform to each
// of its motions in order; each adds its current offset to the transform's translation, and the
// object places its start position through the result. Motions run from construction; stop()
// freezes one (and takes its offset away, except a track's), start() resumes it, reset() returns
// it to its constructed state and makes it active.
#include "core/Object.h"
#include "platform/geom/Matrix.h"

class GlurbMotion : public pm::Interface {
  PM_INTERFACE(GlurbMotion)
 public:
  virtual void start() = 0;
  virtual void stop() = 0;
  // Adds the motion's offset (when active) and returns the same transform.
  virtual platform::Matrix& update(platform::Matrix& transform, double elapsed) = 0;
  virtual void reverse() = 0;
  virtual void destroy() = 0;
  virtual void reset() = 0;
};
