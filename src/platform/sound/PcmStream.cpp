#include "platform/sound/PcmStream.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <optional>

#include "platform/sound/OggMemoryFile.h"
#include "platform/sound/Resampler.h"

namespace platform {

namespace {
// Frames decoded ahead at most per block (libvorbisfile hands out up to one packet at a time).
constexpr int kBlockFrames = 4096;
// A seek beyond this many frames ahead of the window is cheaper than decoding up to the frame.
constexpr size_t kSeekAhead = 2 * PcmBuffer::RATE;
}  // namespace

// The decoder and the conversion of its songs: each song (a link of a chain) is converted to the
// mixer's rate by a Resampler of its own, as the whole decode converts it, so the frames are the
// whole decode's; a seek starts the song's run at the frame asked for (Resampler::startAt).
struct PcmStream::Decoder {
  // One song: its rate and channels (the first two), where its source frames begin and how many
  // there are, and the same at the mixer's rate.
  struct Link {
    int rate = PcmBuffer::RATE;
    size_t channels = 2;
    size_t sourceStart = 0, sourceFrames = 0;
    size_t start = 0, frames = 0;
  };
  OggMemoryFile file;
  OggVorbis_File vf;
  bool open = false;
  std::vector<Link> links;
  int link = -1;  // the song being converted
  std::optional<Resampler> resampler;
  std::vector<float> interleaved;
  ~Decoder() {
    if (open) ov_clear(&vf);
  }
  // Ends the song being converted (its last frames into `out`) and starts the run of song `next`
  // (none when it is not listed).
  void begin(int next, size_t outChannels, std::vector<int16_t>& out) {
    if (resampler) resampler->finish(out);
    resampler.reset();
    link = next;
    if (next < 0 || static_cast<size_t>(next) >= links.size()) return;
    const Link& l = links[static_cast<size_t>(next)];
    resampler.emplace(l.rate, l.channels, outChannels);
  }
};

PcmStream::PcmStream(std::shared_ptr<const PcmBuffer> buffer)
    : _buffer(std::move(buffer)), _decoder(std::make_unique<Decoder>()),
      _channels(_buffer ? static_cast<size_t>(_buffer->channels) : 2) {
  if (_buffer && _buffer->streamed()) {
    _decoder->file = OggMemoryFile{_buffer->encoded.data(), _buffer->encoded.size(), 0};
    _decoder->open = _decoder->file.open(_decoder->vf);
  }
  if (_decoder->open) {
    size_t source = 0, out = 0;
    for (long i = 0; i < ov_streams(&_decoder->vf); ++i) {
      const vorbis_info* info = ov_info(&_decoder->vf, static_cast<int>(i));
      const ogg_int64_t frames = ov_pcm_total(&_decoder->vf, static_cast<int>(i));
      Decoder::Link link;
      if (info && info->rate > 0) link.rate = static_cast<int>(info->rate);
      if (info) link.channels = static_cast<size_t>(std::clamp(info->channels, 1, PcmBuffer::MAX_CHANNELS));
      link.sourceStart = source;
      link.sourceFrames = static_cast<size_t>(std::clamp<ogg_int64_t>(frames, 0, ogg_int64_t(PcmBuffer::MAX_FRAMES) * 5));
      link.start = out;
      link.frames = Resampler::outputFrames(link.sourceFrames, link.rate);
      source += link.sourceFrames;
      out += link.frames;
      _decoder->links.push_back(link);
    }
  }
  _ended = !_decoder->open;
}

PcmStream::~PcmStream() = default;

void PcmStream::seek(size_t frame) {
  Decoder& d = *_decoder;
  _window.clear();
  _start = frame;
  d.resampler.reset();
  d.link = -1;
  _ended = true;
  if (!d.open || frame >= _buffer->encodedFrames) return;
  for (size_t i = 0; i < d.links.size(); ++i) {
    const Decoder::Link& l = d.links[i];
    if (frame < l.start || frame >= l.start + l.frames) continue;
    // A run of this song that starts at the frame asked for, reading the source from the frame the
    // whole song's run reads there.
    d.begin(static_cast<int>(i), _channels, _window);
    d.resampler->startAt(frame - l.start);
    const size_t source = l.sourceStart + d.resampler->sourceFrameFor(frame - l.start);
    _ended = ov_pcm_seek(&d.vf, static_cast<ogg_int64_t>(source)) != 0;
    return;
  }
}

bool PcmStream::decodeMore() {
  if (_ended) return false;
  Decoder& d = *_decoder;
  for (;;) {
    float** pcm = nullptr;
    int section = 0;
    const long n = ov_read_float(&d.vf, &pcm, kBlockFrames, &section);
    if (n == OV_HOLE) continue;
    if (n <= 0) {
      d.begin(-1, _channels, _window);  // the last song's last frames
      _ended = true;
      return false;
    }
    if (section != d.link) d.begin(section, _channels, _window);
    if (!d.resampler) continue;  // a song the open did not list: nothing to play
    // Songs of a chain may differ in channels: the buffer has the most any song has, a mono song
    // plays on both sides (the resampler takes the song's first two channels, as the whole decode).
    const size_t kept = d.links[static_cast<size_t>(d.link)].channels;
    const vorbis_info* info = ov_info(&d.vf, section);
    const size_t available = info ? static_cast<size_t>(std::max(info->channels, 1)) : 1;
    d.interleaved.resize(static_cast<size_t>(n) * kept);
    for (long i = 0; i < n; ++i)
      for (size_t c = 0; c < kept; ++c)
        d.interleaved[static_cast<size_t>(i) * kept + c] = pcm[std::min(c, available - 1)][i];
    d.resampler->push(d.interleaved.data(), static_cast<size_t>(n), _window);
    return true;
  }
}

void PcmStream::dropBefore(size_t frame) {
  const size_t end = _start + _window.size() / _channels;
  if (frame <= _start) return;
  const size_t drop = std::min(frame, end) - _start;
  _window.erase(_window.begin(), _window.begin() + static_cast<std::ptrdiff_t>(drop * _channels));
  _start += drop;
}

const int16_t* PcmStream::frames(size_t frame) {
  const size_t end = _start + _window.size() / _channels;
  if (frame < _start || frame > end + kSeekAhead) seek(frame);
  if (frame + 2 > _start + _window.size() / _channels) {
    // Frames before the one asked for are done with: the window keeps what follows it.
    dropBefore(frame);
    while (_start + _window.size() / _channels < frame + 2 && decodeMore()) dropBefore(frame);
    // Past the end: silence.
    if (_start + _window.size() / _channels < frame + 2) _window.resize((frame + 2 - _start) * _channels, 0);
  }
  return _window.data() + (frame - _start) * _channels;
}

}  // namespace platform
