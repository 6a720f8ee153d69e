#include "platform/sound/PcmStream.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <optional>

#include "platform/sound/OggMemoryFile.h"
#include "platform/sound/OggSongReader.h"

namespace platform {

namespace {
// A seek beyond this many frames ahead of the window is cheaper than decoding up to the frame.
constexpr size_t kSeekAhead = 2 * PcmBuffer::RATE;
}  // namespace

// The decoder (the seekable open) and its song's reader: the one song (PcmBuffer::stream streams
// only files of one song: a chain is decoded whole), read as the whole decode reads it, so the
// frames are the whole decode's; a seek starts the reading at the frame asked for.
struct PcmStream::Decoder {
  OggMemoryFile file;
  OggVorbis_File vf;
  bool open = false;
  std::optional<OggSongReader> reader;
  ~Decoder() {
    reader.reset();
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
  if (_decoder->open) {
    _decoder->reader.emplace(_decoder->vf, _channels, OggSongReader::Limits{});
    _decoder->reader->firstSongOnly();
  }
  _ended = !_decoder->open;
}

PcmStream::~PcmStream() = default;

void PcmStream::seek(size_t frame) {
  _window.clear();
  _start = frame;
  _ended = true;
  if (!_decoder->open || frame >= _buffer->encodedFrames) return;
  _ended = !_decoder->reader->seek(frame);
}

bool PcmStream::decodeMore() {
  if (_ended) return false;
  // Past the song's end (or anything but its frames) the reading ends, its last frames in the window.
  if (!_decoder->reader->read(_window, nullptr)) _ended = true;
  return !_ended;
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
