#pragma once
// PcmBuffer: decoded audio as the mixer plays it: interleaved 16-bit frames of one (mono, played
// on both sides) or two (stereo) channels at PcmBuffer::RATE (a sample s stands for s / 32768).
// Immutable once decoded and shared by every channel that plays it. A file keeps its own channel
// count (more than two keep the first two): 16 bits keep a mono music track at 5.3 MB per minute,
// a stereo one at 10.6 MB.
//
// A streamed buffer (stream()) keeps an Ogg Vorbis file encoded instead, at a tenth of that: each
// voice that plays it decodes its frames as it goes (PcmStream). Meant for music, played once at a
// time; `samples` stays empty.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

class PcmBuffer {
 public:
  static constexpr int RATE = 44100;
  static constexpr int MAX_CHANNELS = 2;
  // Files whose sample rate lies outside MIN_SOURCE_RATE .. MAX_SOURCE_RATE, or whose decoded
  // length would exceed MAX_FRAMES (15 minutes, about 159 MB in stereo), are refused before they are
  // converted: a small file cannot claim a huge sound.
  static constexpr int MIN_SOURCE_RATE = 8000;
  static constexpr int MAX_SOURCE_RATE = 192000;
  static constexpr size_t MAX_FRAMES = size_t(RATE) * 60 * 15;
  // The most bytes a decoded sound's samples may take unless a caller gives less: 15 minutes of
  // stereo. A caller's bound (a stage's sounds) is checked the same way, from the header, before
  // anything is decoded ("it would take N bytes decoded, more than M").
  static constexpr size_t MAX_BYTES = MAX_FRAMES * MAX_CHANNELS * sizeof(int16_t);
  // The most frames one Vorbis packet decodes into: two long blocks of 8,192 overlapping by half.
  static constexpr size_t PACKET_SOURCE_FRAMES = 4096;

  std::vector<int16_t> samples;  // mono: one per frame; stereo: left, right, left, right...
  int channels = 2;              // 1 or 2
  // A streamed buffer: the whole encoded file and its length in frames (empty and 0 otherwise).
  std::vector<uint8_t> encoded;
  size_t encodedFrames = 0;

  // The sample nearest to v (v clamped to −1 .. 32767/32768).
  static int16_t fromFloat(float v);
  float at(size_t i) const { return samples[i] / 32768.0f; }
  // The left and right sample of a frame (the same one for mono).
  int16_t left(size_t frame) const { return samples[frame * size_t(channels)]; }
  int16_t right(size_t frame) const { return samples[frame * size_t(channels) + size_t(channels - 1)]; }

  bool streamed() const { return !encoded.empty(); }
  size_t frames() const { return streamed() ? encodedFrames : samples.size() / size_t(channels); }
  // Length in milliseconds.
  double lengthMs() const { return static_cast<double>(frames()) * 1000.0 / RATE; }

  // Decodes one whole Ogg Vorbis or WAV file held in memory (the kind is told by its first bytes).
  // Each song of an Ogg chain is converted at its own rate and with its own channels, as if
  // decoded alone (a stereo song after a mono one makes the buffer stereo, the mono songs on both
  // sides: OggSongReader). Returns null and sets `error` when the bytes are neither, cannot be
  // decoded, break the limits above or `maxBytes`, or declare decoder tables over VorbisSetup's
  // bound; the samples are converted piece by piece, never held whole as floats. The file is
  // judged first (judge()), and what it then really decodes into is held to that judgement: a WAV
  // file's samples are the ones its chunks size, and an Ogg file that decodes to more than its
  // pages announce and a packet of each song the decoder decodes (Judgement::packetBytes) is
  // refused as soon as it passes that ("it decodes to more than the N bytes its pages announce"),
  // whatever its packets hold.
  static std::shared_ptr<const PcmBuffer> decode(const uint8_t* data, size_t size, std::string* error = nullptr,
                                                 size_t maxBytes = MAX_BYTES);
  // Whether decode()'s `error` is that of a file that decodes to more than its pages announce.
  static bool decodedPastItsPages(const std::string& error);
  // What decoding a file within `maxBytes` would come to, told from its headers before anything is
  // decoded: `refusal` (decode()'s own text) when its headers already refuse it (a rate, a length,
  // decoded samples over the caps, a WAV layout it cannot decode, a setup over VorbisSetup's
  // bounds); otherwise the bytes of the samples it decodes into at most (`decodedBytes`: an Ogg
  // file's songs as their pages announce them, each at its own rate; a WAV file's data chunk or
  // blocks) and the bytes of the decoder tables its Vorbis setups take together (`setupBytes`). An
  // Ogg file's pages are the ones the decoder reads (OggPageWalk). Its decode may pass
  // `decodedBytes` by at most a packet of each song the decoder decodes (`packetBytes`:
  // PACKET_SOURCE_FRAMES at the rate it decodes the song at, in the channels the decoded songs keep;
  // a song whose last page does not end it is not cut to its granule position, and a chain of one
  // serial runs its songs into each other), never more. The songs it decodes are told as it tells
  // them, front to back: a link's song and the songs of its serial begun within it (a chain of one
  // serial; each allows no more than its pages announce of it, up to a packet); a stream whose
  // first page comes beside the song's (multiplexed) or among its headers is passed over and
  // allows nothing.
  // A file that is neither kind, or whose headers are too damaged to tell, is judged as taking
  // nothing (its decode gives the error).
  struct Judgement {
    std::optional<std::string> refusal;
    uint64_t decodedBytes = 0;
    uint64_t setupBytes = 0;
    uint64_t packetBytes = 0;
  };
  // `data` holds the first `size` bytes of a file of `fileSize` bytes (the whole file, or only its
  // start): nullopt when they do not tell (an Ogg file is judged from all of its pages, a WAV file
  // from its chunks up to the data chunk's header).
  static std::optional<Judgement> judge(const uint8_t* data, size_t size, uint64_t fileSize,
                                        size_t maxBytes = MAX_BYTES);
  // The same file as a streamed buffer when it is one song of Ogg Vorbis (at any rate) whose length
  // is known; anything else (a chain too) is decoded whole as by decode(), within
  // `maxBytes`. The other limits apply to both.
  static std::shared_ptr<const PcmBuffer> stream(std::vector<uint8_t> bytes, std::string* error = nullptr,
                                                 size_t maxBytes = MAX_BYTES);
};

}  // namespace platform
