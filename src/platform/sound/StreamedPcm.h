#pragma once
// StreamedPcm: the audio of a sound that is still arriving (Sound::load of an address): stereo
// 16-bit frames at PcmBuffer::RATE, kept in blocks of BLOCK_FRAMES that never move, so that a voice
// can play the frames that are there while more arrive. `ended` is set once nothing more will come
// (the whole stream arrived, or its fetch failed or was stopped).
//
// The audio is held once: a stream's worker writes its decoded frames straight into blocks of its
// own making (a Writer, on the worker's thread: the blocks are not cleared first, and their pages
// are touched there) and hands out pieces of them, which the main thread appends here without a
// copy. A block is shared by the worker, which goes on writing its later frames, and the sound, whose
// voices read only the frames appended: the two never touch the same frame at once, and the
// result queue orders the worker's writes before their reading.
//
// Every member but the Writer is guarded by the mixer's lock (SoundMixer::lock()): the main thread
// appends under it, and the mixer reads under it on whichever thread mixes.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace platform {

class StreamedPcm {
 public:
  static constexpr size_t BLOCK_FRAMES = 16384;
  using Block = std::shared_ptr<int16_t[]>;

  // Frames `from` .. `from + frames` of a block (interleaved left and right).
  struct Piece {
    Block block;
    size_t from = 0;
    size_t frames = 0;
  };

  // The worker's side: copies decoded frames into blocks and hands out every piece written, each
  // within one block, in order.
  class Writer {
   public:
    void write(const int16_t* stereo, size_t frames, const std::function<void(Piece&&)>& hand);

   private:
    Block _block;
    size_t _at = 0;  // frames written into _block
  };

  size_t frames() const { return _frames; }
  bool ended() const { return _ended; }
  // The two samples (left, right) of frame `i` < frames().
  const int16_t* frame(size_t i) const { return _blocks[i / BLOCK_FRAMES].get() + 2 * (i % BLOCK_FRAMES); }

  // Appends a Writer's next piece (it begins where the frames so far end in their last block, or
  // at the start of a new block once that is full). A piece that does not follow on is refused
  // (false): it would leave frames that were never written.
  bool append(const Piece& piece);
  void end() { _ended = true; }

 private:
  std::vector<Block> _blocks;
  size_t _frames = 0;
  bool _ended = false;
};

}  // namespace platform
