#include "platform/sound/PcmStream.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>

#include "platform/sound/OggMemoryFile.h"

namespace platform {

namespace {
// Frames decoded ahead at most per block (libvorbisfile hands out up to one packet at a time).
constexpr int kBlockFrames = 4096;
// A seek beyond this many frames ahead of the window is cheaper than decoding up to the frame.
constexpr size_t kSeekAhead = 2 * PcmBuffer::RATE;
}  // namespace

struct PcmStream::Decoder {
  OggMemoryFile file;
  OggVorbis_File vf;
  bool open = false;
  ~Decoder() {
    if (open) ov_clear(&vf);
  }
};

PcmStream::PcmStream(std::shared_ptr<const PcmBuffer> buffer)
    : _buffer(std::move(buffer)), _decoder(std::make_unique<Decoder>()),
      _channels(_buffer ? static_cast<size_t>(_buffer->channels) : 2) {
  if (_buffer && _buffer->streamed()) {
    _decoder->file = OggMemoryFile{_buffer->encoded.data(), _buffer->encoded.size(), 0};
    _decoder->open = _decoder->file.open(_decoder->vf);
  }
  _ended = !_decoder->open;
}

PcmStream::~PcmStream() = default;

void PcmStream::seek(size_t frame) {
  _window.clear();
  _start = frame;
  _ended = !_decoder->open || frame >= _buffer->encodedFrames ||
           ov_pcm_seek(&_decoder->vf, static_cast<ogg_int64_t>(frame)) != 0;
}

bool PcmStream::decodeMore() {
  if (_ended) return false;
  for (;;) {
    float** pcm = nullptr;
    int section = 0;
    const long n = ov_read_float(&_decoder->vf, &pcm, kBlockFrames, &section);
    if (n == OV_HOLE) continue;
    if (n <= 0) {
      _ended = true;
      return false;
    }
    // Songs of a chain may differ in channels: the buffer has the most any song has, a mono song
    // plays on both sides.
    vorbis_info* info = ov_info(&_decoder->vf, section);
    const int available = info ? info->channels : static_cast<int>(_channels);
    for (long i = 0; i < n; ++i)
      for (size_t c = 0; c < _channels; ++c)
        _window.push_back(PcmBuffer::fromFloat(pcm[std::min(static_cast<int>(c), available - 1)][i]));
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
