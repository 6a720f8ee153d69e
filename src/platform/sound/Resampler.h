#pragma once
// Resampler: float frames of any rate and channel count to the mixer's 16-bit frames at
// PcmBuffer::RATE, one piece at a time, as a whole conversion would make them: linear
// interpolation, round(frames × RATE / rate) frames out, output frame i at source position
// i × rate / RATE (made as soon as the source frame after that position is there). Each output
// channel c is the source's channel min(c, channels − 1): a mono source on both sides of a stereo
// output, more than two channels keep the first two. One song (one link of an Ogg chain) is one
// run: finish() ends it, and the next song starts a Resampler of its own at its own rate.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {

class Resampler {
 public:
  Resampler(int rate, size_t inChannels, size_t outChannels);

  // Appends the output frames that `frames` more source frames complete.
  void push(const float* in, size_t frames, std::vector<int16_t>& out);
  // The end of the source: appends the last output frames.
  void finish(std::vector<int16_t>& out);
  // The number of output frames `frames` source frames at `rate` make (what finish() comes to).
  static size_t outputFrames(size_t frames, int rate);
  // Whether source frames of `inChannels` channels at `rate` are what this run was made for.
  bool takes(int rate, size_t inChannels) const { return rate == _rate && inChannels == _ch; }
  // Output frames made so far.
  size_t made() const { return _next; }
  // Starts the run at output frame `frame` instead of 0, before anything is pushed (a seek): the
  // source frames pushed then begin at sourceFrameFor(frame), and the frames made are the very
  // ones a run from the start makes from there on.
  void startAt(size_t frame);
  size_t sourceFrameFor(size_t frame) const;

 private:
  void emit(const float* frame, std::vector<int16_t>& out);
  void interpolate(double t, size_t a, size_t b, std::vector<int16_t>& out);

  int _rate;
  size_t _ch;
  size_t _outCh;
  double _ratio;
  std::vector<float> _held;  // source frames _base, _base + 1, ... interleaved
  size_t _base = 0;
  size_t _total = 0;
  size_t _next = 0;
};

}  // namespace platform
