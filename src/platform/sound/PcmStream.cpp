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

// The decoder and the conversion of its one song (PcmBuffer::stream streams only files of one
// song: a chain is decoded whole): the song is converted to the mixer's rate by a Resampler, as
// the whole decode converts it, so the frames are the whole decode's; a seek starts the run at the
// frame asked for (Resampler::startAt).
struct PcmStream::Decoder {
  OggMemoryFile file;
  OggVorbis_File vf;
  bool open = false;
  int rate = PcmBuffer::RATE;
  size_t channels = 2;  // the song's channels the resampler takes (the first two)
  std::optional<Resampler> resampler;
  std::vector<float> interleaved;
  ~Decoder() {
    if (open) ov_clear(&vf);
  }
  // Ends the run (its last frames into `out`).
  void end(std::vector<int16_t>& out) {
    if (resampler) resampler->finish(out);
    resampler.reset();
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
    const vorbis_info* info = ov_info(&_decoder->vf, 0);
    if (info && info->rate > 0) _decoder->rate = static_cast<int>(info->rate);
    if (info) _decoder->channels = static_cast<size_t>(std::clamp(info->channels, 1, PcmBuffer::MAX_CHANNELS));
    _decoder->resampler.emplace(_decoder->rate, _decoder->channels, _channels);
  }
  _ended = !_decoder->open;
}

PcmStream::~PcmStream() = default;

void PcmStream::seek(size_t frame) {
  Decoder& d = *_decoder;
  _window.clear();
  _start = frame;
  d.resampler.reset();
  _ended = true;
  if (!d.open || frame >= _buffer->encodedFrames) return;
  // A run that starts at the frame asked for, reading the source from the frame the whole song's
  // run reads there.
  d.resampler.emplace(d.rate, d.channels, _channels);
  d.resampler->startAt(frame);
  _ended = ov_pcm_seek(&d.vf, static_cast<ogg_int64_t>(d.resampler->sourceFrameFor(frame))) != 0;
}

bool PcmStream::decodeMore() {
  if (_ended) return false;
  Decoder& d = *_decoder;
  for (;;) {
    float** pcm = nullptr;
    int section = 0;
    const long n = ov_read_float(&d.vf, &pcm, kBlockFrames, &section);
    if (n == OV_HOLE) continue;
    if (n <= 0 || !d.resampler) {
      d.end(_window);  // the song's last frames
      _ended = true;
      return false;
    }
    // The frames must be the song's (the one the resampler was made for): anything else ends it.
    const vorbis_info* info = ov_info(&d.vf, section);
    if (section != 0 || !info || info->rate != d.rate ||
        static_cast<size_t>(std::clamp(info->channels, 1, PcmBuffer::MAX_CHANNELS)) != d.channels) {
      d.end(_window);
      _ended = true;
      return false;
    }
    const size_t kept = d.channels;
    d.interleaved.resize(static_cast<size_t>(n) * kept);
    for (long i = 0; i < n; ++i)
      for (size_t c = 0; c < kept; ++c) d.interleaved[static_cast<size_t>(i) * kept + c] = pcm[c][i];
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
