/*
 * Copies decoded frames into fixed-size blocks for the worker, and lets the sound take over those
 * blocks piece by piece, without copying, as long as each piece continues the last.
 */
#include "platform/sound/StreamedPcm.h"

#include <algorithm>
#include <cstring>

namespace platform {

void StreamedPcm::Writer::write(const int16_t* stereo, size_t frames, const std::function<void(Piece&&)>& hand) {
  while (frames > 0) {
    if (!_block || _at == BLOCK_FRAMES) {
      _block = std::make_shared_for_overwrite<int16_t[]>(2 * BLOCK_FRAMES);
      _at = 0;
    }
    // With _at at 16000, 1000 frames split into 384 here and 616 in a fresh block.
    const size_t n = std::min(frames, BLOCK_FRAMES - _at);
    std::memcpy(_block.get() + 2 * _at, stereo, n * 2 * sizeof(int16_t));
    hand(Piece{_block, _at, n});
    _at += n;
    stereo += 2 * n;
    frames -= n;
  }
}

bool StreamedPcm::append(const Piece& piece) {
  const size_t at = _frames % BLOCK_FRAMES;
  const bool newBlock = at == 0 && _frames / BLOCK_FRAMES == _blocks.size();
  const bool follows = newBlock ? piece.from == 0 : piece.block == _blocks.back() && piece.from == at;
  if (!piece.block || !follows || piece.from + piece.frames > BLOCK_FRAMES) return false;
  // Returning before the push keeps _blocks free of a block without frames, which newBlock's count
  // relies on.
  if (piece.frames == 0) return true;
  if (newBlock) _blocks.push_back(piece.block);
  _frames += piece.frames;
  return true;
}

}  // namespace platform
