#include "platform/sound/PcmBuffer.h"

#include <SDL.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/sound/OggMemoryFile.h"

namespace platform {

namespace {

// The number of frames `frames` source frames at `rate` become at the mixer's rate.
size_t outputFrames(size_t frames, int rate) {
  if (rate == PcmBuffer::RATE) return frames;
  const double ratio = static_cast<double>(rate) / PcmBuffer::RATE;
  return static_cast<size_t>(std::floor(static_cast<double>(frames) / ratio + 0.5));
}

// Refuses a rate outside the supported range and a length over the cap (before anything is
// allocated for it).
bool withinLimits(size_t frames, int rate, std::string* error) {
  if (rate < PcmBuffer::MIN_SOURCE_RATE || rate > PcmBuffer::MAX_SOURCE_RATE) {
    if (error) *error = "unsupported sample rate " + std::to_string(rate) + " Hz";
    return false;
  }
  if (frames > PcmBuffer::MAX_FRAMES * 5 || outputFrames(frames, rate) > PcmBuffer::MAX_FRAMES) {
    if (error) *error = "sound longer than " + std::to_string(PcmBuffer::MAX_FRAMES / PcmBuffer::RATE / 60) + " minutes";
    return false;
  }
  return true;
}

// Converts interleaved float samples of any rate and channel count to the mixer's format: mono
// stays mono, more than two channels keep the first two; other rates are resampled by linear
// interpolation (the output has round(frames × RATE / rate) frames).
bool convert(const float* in, size_t frames, int channels, int rate, PcmBuffer& buffer, std::string* error) {
  if (channels < 1 || rate <= 0) {
    if (error) *error = "unsupported audio layout";
    return false;
  }
  if (!withinLimits(frames, rate, error)) return false;
  const size_t ch = static_cast<size_t>(channels);
  const size_t kept = std::min<size_t>(ch, PcmBuffer::MAX_CHANNELS);
  buffer.channels = static_cast<int>(kept);
  std::vector<int16_t>& out = buffer.samples;
  if (rate == PcmBuffer::RATE) {
    out.resize(frames * kept);
    for (size_t f = 0; f < frames; ++f)
      for (size_t c = 0; c < kept; ++c) out[kept * f + c] = PcmBuffer::fromFloat(in[f * ch + c]);
    return true;
  }
  const double ratio = static_cast<double>(rate) / PcmBuffer::RATE;
  const size_t outFrames = outputFrames(frames, rate);
  out.resize(outFrames * kept);
  for (size_t i = 0; i < outFrames; ++i) {
    const double t = static_cast<double>(i) * ratio;
    size_t a = static_cast<size_t>(t);
    if (a >= frames) a = frames - 1;
    const size_t b = a + 1 < frames ? a + 1 : a;
    const float k = static_cast<float>(t - static_cast<double>(a));
    for (size_t c = 0; c < kept; ++c)
      out[kept * i + c] = PcmBuffer::fromFloat(in[a * ch + c] + (in[b * ch + c] - in[a * ch + c]) * k);
  }
  return true;
}

// Raw samples of a WAV file (as SDL's loader hands them out) to floats.
bool toFloats(const Uint8* raw, Uint32 len, SDL_AudioFormat format, std::vector<float>& out) {
  const int bits = SDL_AUDIO_BITSIZE(format);
  const size_t bytes = static_cast<size_t>(bits / 8);
  if (bytes == 0) return false;
  const size_t n = len / bytes;
  out.resize(n);
  const bool big = SDL_AUDIO_ISBIGENDIAN(format);
  for (size_t i = 0; i < n; ++i) {
    const Uint8* p = raw + i * bytes;
    uint32_t u = 0;
    for (size_t k = 0; k < bytes; ++k) u |= static_cast<uint32_t>(p[big ? bytes - 1 - k : k]) << (8 * k);
    if (SDL_AUDIO_ISFLOAT(format)) {
      if (bits != 32) return false;
      float f;
      std::memcpy(&f, &u, 4);
      out[i] = std::isfinite(f) ? std::clamp(f, -1.0f, 1.0f) : 0.0f;
    } else if (bits == 8) {
      out[i] = SDL_AUDIO_ISSIGNED(format) ? static_cast<int8_t>(u) / 128.0f : (static_cast<int>(u) - 128) / 128.0f;
    } else if (bits == 16) {
      out[i] = static_cast<int16_t>(u) / 32768.0f;
    } else if (bits == 32) {
      out[i] = static_cast<float>(static_cast<int32_t>(u) / 2147483648.0);
    } else {
      return false;
    }
  }
  return true;
}

// What the page headers of an Ogg file say: the length in samples of its first logical stream
// (the largest granule position among its pages), and whether the file is whole pages of that one
// stream from start to end, with no page of another stream to be found anywhere in it. (The
// decoder's seekable open looks for pages from places inside pages too, and takes a page it finds
// there, inside a page whose checksum it refuses, as the start of another stream: when that
// stream's headers fail, it loses the list of serial numbers it began for it. So "OggS" followed
// by another serial number anywhere but at a page's start leaves the file to the whole decode.)
struct OggPages {
  int64_t length = 0;
  bool oneStream = false;
};
OggPages readOggPages(const uint8_t* data, size_t size) {
  auto le = [&](size_t at, int bytes) {
    uint64_t v = 0;
    for (int k = bytes - 1; k >= 0; --k) v = (v << 8) | data[at + static_cast<size_t>(k)];
    return v;
  };
  OggPages pages;
  std::vector<size_t> starts;
  size_t at = 0;
  bool first = true, mixed = false;
  uint64_t serial = 0;
  while (at + 27 <= size && std::memcmp(data + at, "OggS", 4) == 0) {
    const size_t segments = data[at + 26];
    if (at + 27 + segments > size) break;
    size_t body = 0;
    for (size_t k = 0; k < segments; ++k) body += data[at + 27 + k];
    const uint64_t pageSerial = le(at + 14, 4);
    const auto granule = static_cast<int64_t>(le(at + 6, 8));  // -1: no packet ends on this page
    if (first) serial = pageSerial;
    first = false;
    if (pageSerial != serial) mixed = true;
    else if (granule > pages.length) pages.length = granule;
    starts.push_back(at);
    at += 27 + segments + body;
  }
  pages.oneStream = !first && !mixed && at == size;
  // Any other place that begins as a page of another stream would.
  for (size_t next = 0, from = 0; pages.oneStream && from + 18 <= size; from = next + 1) {
    const void* hit = memmem(data + from, size - from, "OggS", 4);
    if (!hit) break;
    next = static_cast<size_t>(static_cast<const uint8_t*>(hit) - data);
    if (next + 18 > size) break;
    if (!std::binary_search(starts.begin(), starts.end(), next) && le(next + 14, 4) != serial) pages.oneStream = false;
  }
  return pages;
}

std::shared_ptr<const PcmBuffer> decodeOgg(const uint8_t* data, size_t size, std::string* error) {
  OggMemoryFile file{data, size, 0};
  OggVorbis_File vf;
  // Read as a stream, front to back: opened as seekable, the decoder first looks for the end of
  // every chained part and loses memory on files where that fails. The length is taken from the
  // page headers instead, and capped again while decoding.
  if (!file.open(vf, false)) {
    if (error) *error = "not a valid Ogg Vorbis stream";
    return nullptr;
  }
  vorbis_info* info = ov_info(&vf, -1);
  const int channels = info ? info->channels : 0;
  const int rate = info ? static_cast<int>(info->rate) : 0;
  if (channels < 1 || channels > 8 || rate <= 0) {
    ov_clear(&vf);
    if (error) *error = "unsupported Ogg Vorbis stream";
    return nullptr;
  }
  const int64_t total = readOggPages(data, size).length;
  if (!withinLimits(static_cast<size_t>(total), rate, error)) {
    ov_clear(&vf);
    return nullptr;
  }
  // Only the first two channels are played: only they are kept.
  const int kept = std::min(channels, 2);
  std::vector<float> interleaved;
  // One allocation for what the pages announce (the cap was checked above), unless a small file
  // announces far more than its bytes can hold.
  if (total > 0 && static_cast<size_t>(total) / 64 <= size)
    interleaved.reserve(static_cast<size_t>(total) * static_cast<size_t>(kept));
  int section = 0;
  for (;;) {
    float** pcm = nullptr;
    long n = ov_read_float(&vf, &pcm, 4096, &section);
    if (n == OV_HOLE) continue;
    if (n < 0) {
      ov_clear(&vf);
      if (error) *error = "corrupt Ogg Vorbis stream";
      return nullptr;
    }
    if (n == 0) break;
    // The stream may hold more than its header said: stop at the cap all the same.
    if (!withinLimits(interleaved.size() / static_cast<size_t>(kept) + static_cast<size_t>(n), rate, error)) {
      ov_clear(&vf);
      return nullptr;
    }
    // Chained streams may change their channel count: keep the first stream's layout.
    vorbis_info* cur = ov_info(&vf, section);
    int curChannels = cur ? cur->channels : channels;
    for (long i = 0; i < n; ++i)
      for (int c = 0; c < kept; ++c) interleaved.push_back(pcm[std::min(c, curChannels - 1)][i]);
  }
  ov_clear(&vf);
  auto buf = std::make_shared<PcmBuffer>();
  if (!convert(interleaved.data(), interleaved.size() / static_cast<size_t>(kept), kept, rate, *buf, error))
    return nullptr;
  return buf;
}

// SDL's loader allocates what a chunk's header claims before it reads the chunk, so a small file
// whose data chunk claims 4 GB costs 4 GB. A chunk that claims more than the file holds is cut to
// the bytes there are (in a copy), which also keeps a truncated file playable as far as it goes.
std::vector<uint8_t> withChunksInsideTheFile(const uint8_t* data, size_t size) {
  std::vector<uint8_t> copy;
  size_t pos = 12;
  while (size >= 8 && pos <= size - 8) {
    const uint8_t* p = (copy.empty() ? data : copy.data()) + pos + 4;
    const uint32_t length = uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
    const size_t room = size - pos - 8;
    size_t used = length;
    if (length > room) {
      if (copy.empty()) copy.assign(data, data + size);
      const uint32_t cut = static_cast<uint32_t>(room);
      for (int i = 0; i < 4; ++i) copy[pos + 4 + size_t(i)] = static_cast<uint8_t>(cut >> (8 * i));
      used = room;
    }
    pos += 8 + used + (used & 1);
  }
  return copy;
}

std::shared_ptr<const PcmBuffer> decodeWav(const uint8_t* data, size_t size, std::string* error) {
  if (size > INT32_MAX) return nullptr;
  const std::vector<uint8_t> mended = withChunksInsideTheFile(data, size);
  if (!mended.empty()) data = mended.data();
  SDL_RWops* rw = SDL_RWFromConstMem(data, static_cast<int>(size));
  SDL_AudioSpec wavFormat;
  Uint8* raw = nullptr;
  Uint32 len = 0;
  if (!rw || !SDL_LoadWAV_RW(rw, 1, &wavFormat, &raw, &len)) {
    if (error) *error = std::string("cannot decode WAV: ") + SDL_GetError();
    return nullptr;
  }
  const size_t sampleBytes = static_cast<size_t>(SDL_AUDIO_BITSIZE(wavFormat.format) / 8);
  if (sampleBytes > 0 && wavFormat.channels > 0 &&
      !withinLimits(len / sampleBytes / wavFormat.channels, wavFormat.freq, error)) {
    SDL_FreeWAV(raw);
    return nullptr;
  }
  std::vector<float> floats;
  bool ok = toFloats(raw, len, wavFormat.format, floats);
  SDL_FreeWAV(raw);
  if (!ok || wavFormat.channels < 1) {
    if (error) *error = "unsupported WAV sample format";
    return nullptr;
  }
  auto buf = std::make_shared<PcmBuffer>();
  if (!convert(floats.data(), floats.size() / wavFormat.channels, wavFormat.channels, wavFormat.freq, *buf, error)) return nullptr;
  return buf;
}

}  // namespace

std::shared_ptr<const PcmBuffer> PcmBuffer::stream(std::vector<uint8_t> bytes, std::string* error) {
  if (bytes.size() < 4 || std::memcmp(bytes.data(), "OggS", 4) != 0) return decode(bytes.data(), bytes.size(), error);
  // Streaming needs the seekable open, which loses memory on chained or damaged files: only a
  // file of whole pages of one stream is streamed, anything else is decoded whole.
  if (!readOggPages(bytes.data(), bytes.size()).oneStream) return decode(bytes.data(), bytes.size(), error);
  OggMemoryFile file{bytes.data(), bytes.size(), 0};
  OggVorbis_File vf;
  // The headers are read first by the stream open, which loses nothing when it fails: a file whose
  // headers are broken never reaches the seekable open (the whole decode then gives the error).
  if (!file.open(vf, false)) return decode(bytes.data(), bytes.size(), error);
  ov_clear(&vf);
  if (!file.open(vf)) return decode(bytes.data(), bytes.size(), error);
  vorbis_info* info = ov_info(&vf, -1);
  const int channels = info ? info->channels : 0;
  const int rate = info ? static_cast<int>(info->rate) : 0;
  const ogg_int64_t total = ov_pcm_total(&vf, -1);
  ov_clear(&vf);
  // Other rates need resampling, which only a whole decode does.
  if (channels < 1 || channels > 8 || rate != RATE || total <= 0) return decode(bytes.data(), bytes.size(), error);
  if (!withinLimits(static_cast<size_t>(total), rate, error)) return nullptr;
  auto buf = std::make_shared<PcmBuffer>();
  buf->channels = std::min(channels, MAX_CHANNELS);
  buf->encodedFrames = static_cast<size_t>(total);
  buf->encoded = std::move(bytes);
  return buf;
}

int16_t PcmBuffer::fromFloat(float v) {
  if (!(v > -1.0f)) return -32768;  // NaN too
  // Full scale and beyond: a value too large for lround's long would otherwise come out as 0.
  if (v >= 1.0f) return 32767;
  const long s = std::lround(static_cast<double>(v) * 32768.0);
  return static_cast<int16_t>(std::min<long>(s, 32767));
}

std::shared_ptr<const PcmBuffer> PcmBuffer::decode(const uint8_t* data, size_t size, std::string* error) {
  if (data && size >= 4 && std::memcmp(data, "OggS", 4) == 0) return decodeOgg(data, size, error);
  if (data && size >= 12 && std::memcmp(data, "RIFF", 4) == 0 && std::memcmp(data + 8, "WAVE", 4) == 0)
    return decodeWav(data, size, error);
  if (error) *error = "unknown audio format";
  return nullptr;
}

}  // namespace platform
