#include "platform/sound/StreamedPcm.h"

#include <algorithm>
#include <cstring>

namespace platform {

void StreamedPcm::append(const int16_t* stereo, size_t frames) {
  while (frames > 0) {
    const size_t at = _frames % BLOCK_FRAMES;
    if (at == 0 && _frames / BLOCK_FRAMES == _blocks.size())
      _blocks.push_back(std::make_unique<int16_t[]>(2 * BLOCK_FRAMES));
    const size_t n = std::min(frames, BLOCK_FRAMES - at);
    std::memcpy(_blocks.back().get() + 2 * at, stereo, n * 2 * sizeof(int16_t));
    stereo += 2 * n;
    frames -= n;
    _frames += n;
  }
}

}  // namespace platform
