#pragma once
// StreamedPcm: the audio of a sound that is still arriving (Sound::load of an address): stereo
// 16-bit frames at PcmBuffer::RATE, appended in order, kept in blocks of BLOCK_FRAMES that never
// move, so that a voice can play the frames that are there while more arrive. `ended` is set once
// nothing more will come (the whole stream arrived, or its fetch failed or was stopped).
//
// Every member is guarded by the mixer's lock (SoundMixer::lock()): the main thread appends under
// it, and the mixer reads under it on whichever thread mixes.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace platform {

class StreamedPcm {
 public:
  static constexpr size_t BLOCK_FRAMES = 16384;

  size_t frames() const { return _frames; }
  bool ended() const { return _ended; }
  // The two samples (left, right) of frame `i` < frames().
  const int16_t* frame(size_t i) const { return _blocks[i / BLOCK_FRAMES].get() + 2 * (i % BLOCK_FRAMES); }

  void append(const int16_t* stereo, size_t frames);
  void end() { _ended = true; }

 private:
  std::vector<std::unique_ptr<int16_t[]>> _blocks;
  size_t _frames = 0;
  bool _ended = false;
};

}  // namespace platform
