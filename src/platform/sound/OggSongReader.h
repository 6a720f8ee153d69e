#pragma once
// OggSongReader: the one reader of the songs of an Ogg Vorbis file, for every path that plays
// them: a whole decode (PcmBuffer::decode), a voice of a streamed buffer (PcmStream) and a stream
// read as it arrives (AudioStreamReader). It takes the frames libvorbisfile decodes, block by
// block, and converts each song (a link of a chain) at its own rate and with its own channels
// through a Resampler made for that song as its first frames arrive (a song without audio, the
// first one too, never hands its resampler on; frames of another rate or channel count begin a
// song of their own), to 16-bit frames at PcmBuffer::RATE. A song whose header cannot be played
// (channels outside 1..8: "unsupported Ogg Vorbis stream"; a rate outside PcmBuffer's range:
// "unsupported sample rate N Hz") ends the reading with that reason, and so does an error of the
// decoder other than a hole ("damaged Ogg Vorbis stream"); a hole (a page lost to damage, or the
// decoder's own at a change of song) is passed over.
//
// What the reader makes is charged against its Limits as it is made, whatever the file's headers
// said: past `maxFrames` frames ("longer than 15 minutes") or `maxBytes` bytes of samples (frames
// times the channels handed out, 16 bits each: "it would take N bytes decoded, more than M") it
// stops with a failure, the block that passed being its last; the caller keeps nothing of it.
//
// The channels handed out are fixed (1 or 2: a song of more channels keeps its first two, a mono
// song plays on both sides of stereo) or follow the songs (0): mono while every song so far is
// mono, stereo from the first stereo song on. Following, `out` must hold every frame handed out so
// far (a whole decode's samples): the reader makes them stereo when a stereo song begins.
//
// Not thread-safe; each user has its own (on a stream's worker, or under the mixer's lock).
#include <vorbis/vorbisfile.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/sound/PcmBuffer.h"
#include "platform/sound/Resampler.h"

namespace platform {

class OggSongReader {
 public:
  struct Limits {
    size_t maxFrames = PcmBuffer::MAX_FRAMES;
    uint64_t maxBytes = UINT64_MAX;
  };
  // What stopped a reading that failed.
  enum class Stop { None, Failure, Frames, Bytes };

  // Reads from `vf`, opened by the caller (and cleared by it after the reader is gone).
  OggSongReader(OggVorbis_File& vf, size_t outChannels, Limits limits);

  // A check the caller makes after every read of the decoder, given its result (the source the
  // decoder reads may have failed, or found damage or a refusal of its own): the reason to stop
  // ("" for the caller's own error), nullopt to go on.
  std::function<std::optional<std::string>(long result)> afterRead;

  // Only the first song (a streamed buffer, PcmStream): frames of another song, rate or channel
  // count end the reading as its end does.
  void firstSongOnly() { _firstSongOnly = true; }

  // Whether the first song's header can be played (see above); false with the reason.
  bool checkFirstSong(std::string* error) const;

  // Appends the next frames to `out` (none when a block makes none yet): true while the file goes
  // on. False at its end, with the song's last frames appended and `error` left alone; or when it
  // fails, with the reason in `error` (stopped() tells which limit, if one).
  bool read(std::vector<int16_t>& out, std::string* error);

  // Starts the reading of the first song again at output frame `frame` (a voice's seek: a loop's
  // restart, a start offset), the frames from there the very ones a reading from the start makes;
  // false when the decoder cannot seek there (nothing more is read).
  bool seek(size_t frame);

  size_t channels() const { return _channels; }
  // Frames handed out (counted from a seek's frame, after one).
  size_t made() const { return _made; }
  Stop stopped() const { return _stop; }

  // "15 minutes", "0.5 s": a frame limit as the reasons give it.
  static std::string lengthText(size_t frames);

 private:
  bool fail(Stop stop, std::string why, std::string* error);
  // Begins a song of the frames now coming (`info`), after ending the one before into `out`.
  bool beginSong(const vorbis_info* info, std::vector<int16_t>& out, std::string* error);
  // Ends the song being read (its last frames into `out`).
  void endSong(std::vector<int16_t>& out);
  // Counts the frames `out` has grown by since it held `before` samples; false past a limit.
  bool charge(size_t before, const std::vector<int16_t>& out, std::string* error);

  OggVorbis_File& _vf;
  size_t _channels;
  bool _follow;
  Limits _limits;
  bool _firstSongOnly = false;
  bool _ended = false;
  std::optional<Resampler> _resampler;
  int _link = -1;
  std::vector<float> _frames;  // one block of the song's kept channels, interleaved
  size_t _made = 0;
  Stop _stop = Stop::None;
};

}  // namespace platform
