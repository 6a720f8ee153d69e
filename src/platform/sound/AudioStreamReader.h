#pragma once
// AudioStreamReader: reads an Ogg Vorbis or WAV file from a ByteSource as it arrives, front to back
// without seeking, and hands out its audio in pieces as soon as they are decoded: stereo 16-bit
// frames at PcmBuffer::RATE (a mono file on both sides, more than two channels keep the first two,
// other rates resampled by linear interpolation), the very samples a whole decode of the same
// file gives (PcmBuffer::decode). It also hands out the file's tags: the Vorbis comments TITLE and
// ARTIST, or a WAV file's LIST/INFO chunk (INAM, IART), cleaned to at most 256 printable
// characters of UTF-8.
//
// An Ogg stream of chained links (songs one after another, of the same serial or not, with or
// without end pages) plays every link, each at its own rate and with its own channels, read by the
// whole decode's own reader (OggSongReader); bytes between pages and pages whose checksum fails are
// skipped as the whole decode skips them (the decoder sees the same gap), so a damaged stream
// gives the samples the whole decode gives.
//
// The kind is told by the first bytes. run() ends with false and a reason for: bytes that are
// neither kind ("not audio ..."), a damaged or truncated file (an Ogg stream whose last page does
// not end it or that breaks off within a page, headers the decoder refuses in a later link, a WAV
// data chunk that ends early), an unsupported layout, a setup header whose decoder tables are over
// VorbisSetup's bound (VorbisSetup::refusal's text), more than `maxFrames` decoded frames, or the
// source's own failure (its reason). Runs on one thread (a stream's worker, or the fuzz target);
// nothing is shared.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/sound/ByteSource.h"
#include "platform/sound/PcmBuffer.h"

namespace platform {

class AudioStreamReader {
 public:
  struct Tags {
    std::string title;
    std::string artist;
  };

  explicit AudioStreamReader(ByteSource& source, size_t maxFrames = PcmBuffer::MAX_FRAMES);

  // Once, when the tags have been read (only when there is a title or an artist).
  std::function<void(const Tags&)> onTags;
  // Decoded frames, interleaved left and right, in order.
  std::function<void(std::vector<int16_t>&& stereo)> onFrames;

  // Reads the whole file; true when it ended properly.
  bool run(std::string* error);

  // "longer than 15 minutes": the text of the frame limit.
  static std::string lengthText(size_t maxFrames);

 private:
  ByteSource& _source;
  size_t _maxFrames;
};

}  // namespace platform
