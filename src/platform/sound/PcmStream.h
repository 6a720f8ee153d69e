#pragma once
// PcmStream: one voice's reading of a streamed PcmBuffer (an Ogg Vorbis file of one song kept
// encoded; PcmBuffer::stream decodes a chain whole). It
// decodes the frames just ahead of the position asked for into a small window, the same samples a
// whole decode gives (its song read by the whole decode's own reader, OggSongReader), and seeks (exactly, to the frame) when asked for a frame behind the window
// or far ahead of it: a loop's restart, a start offset. Frames past the end of what the file
// decodes to read as silence; so does a stream that cannot be opened. Not thread-safe: the mixer
// uses it under its lock.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/sound/PcmBuffer.h"

namespace platform {

class PcmStream {
 public:
  explicit PcmStream(std::shared_ptr<const PcmBuffer> buffer);
  ~PcmStream();
  PcmStream(const PcmStream&) = delete;
  PcmStream& operator=(const PcmStream&) = delete;

  // The samples of frame `frame` (`channels` of them) followed by those of the next frame.
  const int16_t* frames(size_t frame);

 private:
  struct Decoder;
  void seek(size_t frame);
  // Appends the next decoded block to the window; false at the end of the file.
  bool decodeMore();
  // Forgets the window's frames before `frame`.
  void dropBefore(size_t frame);

  std::shared_ptr<const PcmBuffer> _buffer;
  std::unique_ptr<Decoder> _decoder;
  size_t _channels;
  std::vector<int16_t> _window;  // frames _start, _start + 1, ... interleaved
  size_t _start = 0;
  bool _ended = false;
};

}  // namespace platform
