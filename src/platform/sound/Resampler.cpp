#include "platform/sound/Resampler.h"

#include <algorithm>
#include <cmath>

#include "platform/sound/PcmBuffer.h"

namespace platform {

Resampler::Resampler(int rate, size_t inChannels, size_t outChannels)
    : _rate(rate), _ch(inChannels), _outCh(outChannels), _ratio(static_cast<double>(rate) / PcmBuffer::RATE) {}

void Resampler::push(const float* in, size_t frames, std::vector<int16_t>& out) {
  if (frames == 0) return;
  if (_rate == PcmBuffer::RATE) {
    for (size_t f = 0; f < frames; ++f) emit(in + f * _ch, out);
    _total += frames;
    _next += frames;
    return;
  }
  _held.insert(_held.end(), in, in + frames * _ch);
  _total += frames;
  // No further than the frames the source so far comes to: made from the source frames on both
  // sides of its position, a frame past those (at a rate over twice the mixer's) would be one more
  // than the run comes to if the source ended here.
  const size_t upTo = outputFrames(_total, _rate);
  while (_next < upTo) {
    const double t = static_cast<double>(_next) * _ratio;
    const size_t a = static_cast<size_t>(t);
    if (a + 1 >= _total) break;
    interpolate(t, a, a + 1, out);
  }
  // The frames before the next output's position are done with.
  const size_t keepFrom = std::min(static_cast<size_t>(static_cast<double>(_next) * _ratio), _total - 1);
  if (keepFrom > _base) {
    _held.erase(_held.begin(), _held.begin() + static_cast<std::ptrdiff_t>((keepFrom - _base) * _ch));
    _base = keepFrom;
  }
}

size_t Resampler::outputFrames(size_t frames, int rate) {
  if (rate == PcmBuffer::RATE) return frames;
  const double ratio = static_cast<double>(rate) / PcmBuffer::RATE;
  return static_cast<size_t>(std::floor(static_cast<double>(frames) / ratio + 0.5));
}

size_t Resampler::sourceFrameFor(size_t frame) const {
  if (_rate == PcmBuffer::RATE) return frame;
  return static_cast<size_t>(static_cast<double>(frame) * _ratio);
}

void Resampler::startAt(size_t frame) {
  _held.clear();
  _next = frame;
  _base = _total = sourceFrameFor(frame);
}

void Resampler::finish(std::vector<int16_t>& out) {
  if (_rate == PcmBuffer::RATE || _held.empty()) return;  // nothing pushed (since a start)
  const size_t frames = static_cast<size_t>(std::floor(static_cast<double>(_total) / _ratio + 0.5));
  while (_next < frames) {
    const double t = static_cast<double>(_next) * _ratio;
    size_t a = static_cast<size_t>(t);
    if (a >= _total) a = _total - 1;
    const size_t b = a + 1 < _total ? a + 1 : a;
    interpolate(t, a, b, out);
  }
}

void Resampler::emit(const float* frame, std::vector<int16_t>& out) {
  for (size_t c = 0; c < _outCh; ++c) out.push_back(PcmBuffer::fromFloat(frame[std::min(c, _ch - 1)]));
}

void Resampler::interpolate(double t, size_t a, size_t b, std::vector<int16_t>& out) {
  const float k = static_cast<float>(t - static_cast<double>(a));
  const float* fa = _held.data() + (a - _base) * _ch;
  const float* fb = _held.data() + (b - _base) * _ch;
  for (size_t c = 0; c < _outCh; ++c) {
    const size_t s = std::min(c, _ch - 1);
    out.push_back(PcmBuffer::fromFloat(fa[s] + (fb[s] - fa[s]) * k));
  }
  ++_next;
}

}  // namespace platform
