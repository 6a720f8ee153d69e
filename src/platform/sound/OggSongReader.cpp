/*
 * Pulls blocks of float samples from libvorbisfile, passes them through the resampler of the
 * current song and appends the 16-bit result to the caller's vector. read() drives this: when the
 * section, the rate or the kept channels change, beginSong() flushes the old resampler before it
 * makes a new one, and what is appended is counted by charge(). A failed read goes through fail(),
 * which sets _ended so that later reads return false at once; only a successful seek() clears it.
 */
#include "platform/sound/OggSongReader.h"

#include <algorithm>

#include "core/Numbers.h"

namespace platform {

namespace {

// Source frames asked of the decoder at a time (it hands out up to one packet's).
constexpr int kOggSongBlockFrames = 4096;

// Why a song of this header cannot be played; nullopt when it can.
std::optional<std::string> oggSongRefusal(const vorbis_info* info) {
  const int channels = info ? info->channels : 0;
  const long rate = info ? info->rate : 0;
  if (channels < 1 || channels > 8) return "unsupported Ogg Vorbis stream";
  if (rate < PcmBuffer::MIN_SOURCE_RATE || rate > PcmBuffer::MAX_SOURCE_RATE)
    return "unsupported sample rate " + std::to_string(rate) + " Hz";
  return std::nullopt;
}

// The channels of a song the resampler takes: its first two.
size_t oggSongKept(const vorbis_info* info) {
  return static_cast<size_t>(std::clamp(info ? info->channels : 0, 1, PcmBuffer::MAX_CHANNELS));
}

}  // namespace

OggSongReader::OggSongReader(OggVorbis_File& vf, size_t outChannels, Limits limits)
    : _vf(vf), _channels(outChannels == 0 ? 1 : std::min<size_t>(outChannels, PcmBuffer::MAX_CHANNELS)),
      _follow(outChannels == 0), _limits(limits) {}

std::string OggSongReader::lengthText(size_t frames) {
  const size_t minute = size_t(PcmBuffer::RATE) * 60;
  if (frames % minute == 0) return std::to_string(frames / minute) + " minutes";
  return pm::formatFloat(static_cast<double>(frames) / PcmBuffer::RATE) + " s";
}

bool OggSongReader::checkFirstSong(std::string* error) const {
  const auto refused = oggSongRefusal(ov_info(&_vf, -1));
  if (refused && error) *error = *refused;
  return !refused;
}

bool OggSongReader::fail(Stop stop, std::string why, std::string* error) {
  _stop = stop;
  _ended = true;
  _resampler.reset();
  if (error) *error = std::move(why);
  return false;
}

// `out` holds samples, so its growth is divided by _channels: 2048 new stereo samples are 1024
// frames, or 4096 bytes. Reaching a limit exactly still passes.
bool OggSongReader::charge(size_t before, const std::vector<int16_t>& out, std::string* error) {
  _made += (out.size() - before) / _channels;
  if (_made > _limits.maxFrames) return fail(Stop::Frames, "longer than " + lengthText(_limits.maxFrames), error);
  const uint64_t bytes = uint64_t(_made) * _channels * sizeof(int16_t);
  if (bytes > _limits.maxBytes)
    return fail(Stop::Bytes,
                "it would take " + std::to_string(bytes) + " bytes decoded, more than " + std::to_string(_limits.maxBytes),
                error);
  return true;
}

void OggSongReader::endSong(std::vector<int16_t>& out) {
  if (_resampler) _resampler->finish(out);
  _resampler.reset();
}

bool OggSongReader::beginSong(const vorbis_info* info, std::vector<int16_t>& out, std::string* error) {
  const size_t before = out.size();
  endSong(out);
  // Charged before _channels can change below, as the old song's tail was written with the old
  // channel count.
  if (!charge(before, out, error)) return false;
  if (auto refused = oggSongRefusal(info)) return fail(Stop::Failure, *refused, error);
  const size_t kept = oggSongKept(info);
  if (_follow && kept > _channels) {
    // The frames so far on both sides.
    const size_t frames = out.size();
    out.resize(frames * 2);
    // Backwards, because the widening is in place: frame f goes to 2f and 2f+1, never below f, so
    // no unread sample is overwritten. [a, b] becomes [a, a, b, b]. _made counts frames and stays
    // as it is.
    for (size_t f = frames; f-- > 0;) out[2 * f] = out[2 * f + 1] = out[f];
    _channels = kept;
  }
  _resampler.emplace(static_cast<int>(info->rate), kept, _channels);
  return true;
}

bool OggSongReader::read(std::vector<int16_t>& out, std::string* error) {
  if (_ended) return false;
  for (;;) {
    float** pcm = nullptr;
    int section = 0;
    const long n = ov_read_float(&_vf, &pcm, kOggSongBlockFrames, &section);
    if (afterRead) {
      if (auto why = afterRead(n)) return fail(Stop::Failure, *why, error);
    }
    if (n == OV_HOLE) continue;
    if (n < 0) return fail(Stop::Failure, "damaged Ogg Vorbis stream", error);
    const vorbis_info* info = n > 0 ? ov_info(&_vf, -1) : nullptr;
    // Without a resampler this is false, so the very first block begins a song. Reading the first
    // song only, that is allowed for section 0 alone; a first block from section 1 ends the
    // reading.
    const bool sameSong = n > 0 && section == _link && _resampler &&
                          _resampler->takes(static_cast<int>(info ? info->rate : 0), oggSongKept(info));
    // The end, or (reading the first song only) frames of another song or of another kind.
    if (n == 0 || (_firstSongOnly && !sameSong && (section != 0 || _resampler))) {
      const size_t before = out.size();
      endSong(out);
      _ended = true;
      // The result is not needed, since false is returned either way; a tail that passes a limit
      // still sets _stop and the error.
      charge(before, out, error);
      return false;
    }
    if (!sameSong) {
      if (!beginSong(info, out, error)) return false;
      _link = section;
    }
    const size_t kept = oggSongKept(info);
    _frames.resize(static_cast<size_t>(n) * kept);
    // The decoder gives one array per channel, the resampler takes interleaved frames.
    for (long i = 0; i < n; ++i)
      for (size_t c = 0; c < kept; ++c) _frames[static_cast<size_t>(i) * kept + c] = pcm[c][i];
    const size_t before = out.size();
    _resampler->push(_frames.data(), static_cast<size_t>(n), out);
    return charge(before, out, error);
  }
}

bool OggSongReader::seek(size_t frame) {
  _resampler.reset();
  // Ended until proven otherwise: an early return below leaves nothing to read.
  _ended = true;
  const vorbis_info* info = ov_info(&_vf, 0);
  if (oggSongRefusal(info)) return false;
  Resampler run(static_cast<int>(info->rate), oggSongKept(info), _channels);
  run.startAt(frame);
  if (ov_pcm_seek(&_vf, static_cast<ogg_int64_t>(run.sourceFrameFor(frame))) != 0) return false;
  _resampler.emplace(std::move(run));
  _link = 0;
  // Counting on from the target frame keeps the limits measured from the song's start.
  _made = frame;
  _ended = false;
  return true;
}

}  // namespace platform
