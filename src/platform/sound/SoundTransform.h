#pragma once
// SoundTransform: the volume (factor, 1 = as recorded) and pan (-1 left .. 1 right) of a channel.
// A value: the channel copies it when it is assigned.
namespace platform {

struct SoundTransform {
  double volume = 1;
  double pan = 0;

  SoundTransform() = default;
  SoundTransform(double volume_, double pan_ = 0) : volume(volume_), pan(pan_) {}
};

}  // namespace platform
