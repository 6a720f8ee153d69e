#include "platform/sound/AudioStreamReader.h"

#include "platform/sound/LittleEndian.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <optional>

#include "core/Numbers.h"
#include "core/Utf8.h"
#include "platform/sound/OggCommentCutter.h"
#include "platform/sound/OggSongReader.h"
#include "platform/sound/Resampler.h"

namespace platform {

namespace {

constexpr size_t kTagMax = 256;
constexpr size_t kChunk = 16384;
// What the reader asks its source for at a time.
constexpr size_t kBlock = 65536;


// A tag as the program shows it: valid UTF-8 (a malformed byte becomes U+FFFD), no control
// characters, at most kTagMax characters, cut at the first NUL, blanks trimmed.
std::string cleanTag(const std::string& raw) {
  std::u32string out;
  for (char32_t c : pm::utf8Decode(raw.substr(0, raw.find('\0')))) {
    if (c < 0x20 || c == 0x7F) continue;
    out.push_back(c);
    if (out.size() >= kTagMax) break;
  }
  while (!out.empty() && out.back() == U' ') out.pop_back();
  size_t lead = 0;
  while (lead < out.size() && out[lead] == U' ') ++lead;
  return pm::utf8Encode(std::u32string_view(out).substr(lead));
}

// The source with a little look-ahead (for telling the kind of file).
class Input {
 public:
  explicit Input(ByteSource& source) : _source(source) {}
  bool failed = false;
  uint64_t consumed = 0;

  // Up to `n` bytes held for reading (fewer only at the end or on failure).
  size_t peek(size_t n) {
    while (_end - _at < n && !_eof && !failed) {
      if (_buf.size() < _end + n) _buf.resize(_end + n);
      const long r = _source.read(_buf.data() + _end, n);
      _end += static_cast<size_t>(std::max(r, 0L));
      if (r < 0) failed = true;
      if (r == 0) _eof = true;
    }
    return std::min(n, _end - _at);
  }
  const uint8_t* peeked() const { return _buf.data() + _at; }

  // Up to `max` bytes: their count, 0 at the end, -1 on failure. The source is read a block at a
  // time (kBlock bytes asked for), however small the pieces the file is read in (a WAV file of
  // tiny chunks costs one read of the source per block, not one per chunk). The block's buffer is
  // made once and never cleared.
  long read(uint8_t* out, size_t max) {
    if (max == 0) return 0;
    if (_at == _end) {
      _at = _end = 0;
      if (_eof || failed) return failed ? -1 : 0;
      if (max >= kBlock) {
        const long n = _source.read(out, max);
        if (n < 0) failed = true;
        if (n == 0) _eof = true;
        if (n <= 0) return n;
        consumed += static_cast<uint64_t>(n);
        return n;
      }
      if (_buf.size() < kBlock) _buf.resize(kBlock);
      const long r = _source.read(_buf.data(), kBlock);
      _end = static_cast<size_t>(std::max(r, 0L));
      if (r < 0) failed = true;
      if (r == 0) _eof = true;
      if (r <= 0) return r;
    }
    const long n = static_cast<long>(std::min(max, _end - _at));
    std::memcpy(out, _buf.data() + _at, static_cast<size_t>(n));
    _at += static_cast<size_t>(n);
    consumed += static_cast<uint64_t>(n);
    return n;
  }
  // Exactly `n` bytes unless the stream ends or fails first; the count read.
  size_t exact(uint8_t* out, size_t n) {
    size_t done = 0;
    while (done < n) {
      const long r = read(out + done, n - done);
      if (r <= 0) break;
      done += static_cast<size_t>(r);
    }
    return done;
  }
  // Skips `n` bytes; false when the stream ends or fails first.
  bool skip(uint64_t n) {
    uint8_t scratch[4096];
    while (n > 0) {
      const long r = read(scratch, static_cast<size_t>(std::min<uint64_t>(n, sizeof scratch)));
      if (r <= 0) return false;
      n -= static_cast<uint64_t>(r);
    }
    return true;
  }

 private:
  ByteSource& _source;
  std::vector<uint8_t> _buf;
  size_t _at = 0, _end = 0;  // the bytes held: _buf[_at, _end)
  bool _eof = false;
};

// One run of the reader: its output and its first failure.
struct Run {
  const std::function<void(const AudioStreamReader::Tags&)>& onTags;
  const std::function<void(std::vector<int16_t>&&)>& onFrames;
  size_t maxFrames;
  Input& in;
  std::string error;
  std::vector<int16_t> out;
  size_t handed = 0;
  bool tagsSent = false;

  bool fail(const std::string& why) {
    if (error.empty()) error = in.failed ? "" : why;
    return false;
  }
  void tags(const std::string& title, const std::string& artist) {
    AudioStreamReader::Tags t{cleanTag(title), cleanTag(artist)};
    if (tagsSent || (t.title.empty() && t.artist.empty())) return;
    tagsSent = true;
    if (onTags) onTags(t);
  }
  // Hands out what was decoded; false past the frame limit.
  bool flush() {
    handed += out.size() / 2;
    if (handed > maxFrames) return fail("longer than " + AudioStreamReader::lengthText(maxFrames));
    if (!out.empty() && onFrames) onFrames(std::move(out));
    out.clear();
    return true;
  }
};

// ---- Ogg Vorbis ----

// The decoder's reads: the cut stream's bytes.
size_t oggRead(void* ptr, size_t size, size_t nmemb, void* source) {
  auto* cutter = static_cast<OggCommentCutter*>(source);
  if (size == 0 || nmemb == 0) return 0;
  const long n = cutter->read(static_cast<uint8_t*>(ptr), size * nmemb);
  // The decoder tells the end (0 with errno 0) from a failure (0 with errno set).
  errno = n < 0 ? EIO : 0;
  if (n <= 0) return 0;
  return static_cast<size_t>(n) / size;
}

// The reader's input as a source (for the comment cutter).
class InputSource : public ByteSource {
 public:
  explicit InputSource(Input& in) : _in(in) {}
  long read(uint8_t* out, size_t max) override { return _in.read(out, max); }
  std::string error() const override { return {}; }

 private:
  Input& _in;
};

bool readOgg(Run& run) {
  InputSource input(run.in);
  OggCommentCutter cutter(input);
  OggVorbis_File vf;
  ov_callbacks callbacks{oggRead, nullptr, nullptr, nullptr};
  if (ov_open_callbacks(&cutter, &vf, nullptr, 0, callbacks) != 0)
    return run.fail(!cutter.refusal().empty() ? cutter.refusal()
                    : cutter.damaged()        ? "damaged Ogg Vorbis stream"
                                              : "not a valid Ogg Vorbis stream");
  struct VfFree {
    OggVorbis_File* vf;
    ~VfFree() { ov_clear(vf); }
  } vfFree{&vf};
  if (vorbis_comment* vc = ov_comment(&vf, -1)) {
    const char* title = vorbis_comment_query(vc, "TITLE", 0);
    const char* artist = vorbis_comment_query(vc, "ARTIST", 0);
    run.tags(title ? title : "", artist ? artist : "");
  }
  // As the whole decode (the same reader): each song of a chain at its own rate, with its own
  // channels, stereo out; the first song's header is judged at once (a stream that cannot play
  // fails before its audio). The cutter's findings stop it: the source's failure, a refused setup,
  // damage (a hole is skipped only when it is the decoder's own, at a change of song).
  OggSongReader reader(vf, 2, {run.maxFrames, UINT64_MAX});
  reader.afterRead = [&](long n) -> std::optional<std::string> {
    if (run.in.failed) return std::string();
    if (!cutter.refusal().empty()) return cutter.refusal();
    if (cutter.damaged() || (n < 0 && n != OV_HOLE)) return std::string("damaged Ogg Vorbis stream");
    return std::nullopt;
  };
  std::string why;
  if (!reader.checkFirstSong(&why)) return run.fail(why);
  bool more = true;
  while (more) {
    more = reader.read(run.out, &why);
    if (reader.stopped() != OggSongReader::Stop::None) return run.fail(why);
    if (!run.flush()) return false;
  }
  if (cutter.truncated()) return run.fail("truncated Ogg Vorbis stream");
  return true;
}

// ---- WAV ----

struct WavFormat {
  int tag = 0;  // 1 integer PCM, 3 float
  int channels = 0;
  int rate = 0;
  int bits = 0;
  size_t frameBytes() const { return static_cast<size_t>(channels) * static_cast<size_t>(bits / 8); }
};

// As SDL's loader and PcmBuffer's conversion read a sample.
float wavSample(const uint8_t* p, const WavFormat& f) {
  if (f.tag == 3) {
    float v;
    std::memcpy(&v, p, 4);
    return std::isfinite(v) ? std::clamp(v, -1.0f, 1.0f) : 0.0f;
  }
  switch (f.bits) {
    case 8:
      return (static_cast<int>(p[0]) - 128) / 128.0f;
    case 16:
      return static_cast<int16_t>(littleEndian::read16(p)) / 32768.0f;
    case 24: {
      const auto s =
          static_cast<int32_t>((uint32_t(p[0]) << 8) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 24));
      return static_cast<float>(s / 2147483648.0);
    }
    default:
      return static_cast<float>(static_cast<int32_t>(littleEndian::read32(p)) / 2147483648.0);
  }
}

bool parseFormat(const std::vector<uint8_t>& body, WavFormat& f, Run& run) {
  f.tag = littleEndian::read16(&body[0]);
  f.channels = littleEndian::read16(&body[2]);
  f.rate = static_cast<int>(std::min<uint32_t>(littleEndian::read32(&body[4]), 0x7FFFFFFF));
  f.bits = littleEndian::read16(&body[14]);
  if (f.tag == 0xFFFE && body.size() >= 26) f.tag = littleEndian::read16(&body[24]);  // the extensible format's sub-format
  const bool known = (f.tag == 1 && (f.bits == 8 || f.bits == 16 || f.bits == 24 || f.bits == 32)) ||
                     (f.tag == 3 && f.bits == 32);
  if (!known || f.channels < 1 || f.channels > 8) return run.fail("unsupported WAV sample format");
  if (f.rate < PcmBuffer::MIN_SOURCE_RATE || f.rate > PcmBuffer::MAX_SOURCE_RATE)
    return run.fail("unsupported sample rate " + std::to_string(f.rate) + " Hz");
  return true;
}

void parseInfo(const std::vector<uint8_t>& body, Run& run) {
  if (body.size() < 4 || std::memcmp(body.data(), "INFO", 4) != 0) return;
  std::string title, artist;
  for (uint64_t at = 4; at + 8 <= body.size();) {
    const uint32_t size = littleEndian::read32(&body[at + 4]);
    const uint64_t from = at + 8;
    const std::string value(reinterpret_cast<const char*>(&body[from]),
                            static_cast<size_t>(std::min<uint64_t>(size, body.size() - from)));
    if (std::memcmp(&body[at], "INAM", 4) == 0) title = value;
    if (std::memcmp(&body[at], "IART", 4) == 0) artist = value;
    at = from + size + (size & 1);
  }
  run.tags(title, artist);
}

// The data chunk, `size` bytes (0xFFFFFFFF: up to the end of the stream).
bool readWavData(Run& run, const WavFormat& f, uint32_t size) {
  const bool unbounded = size == 0xFFFFFFFF;
  const size_t frameBytes = f.frameBytes();
  const size_t kept = static_cast<size_t>(std::min(f.channels, 2));
  if (!unbounded) {
    const double frames = static_cast<double>(size / frameBytes) * PcmBuffer::RATE / f.rate;
    if (frames > static_cast<double>(run.maxFrames) + 1)
      return run.fail("longer than " + AudioStreamReader::lengthText(run.maxFrames));
  }
  Resampler resampler(f.rate, kept, size_t(2));
  std::vector<uint8_t> raw;
  std::vector<float> frames;
  uint8_t chunk[kChunk];
  uint64_t left = size;
  while (unbounded || left > 0) {
    const size_t want = unbounded ? kChunk : static_cast<size_t>(std::min<uint64_t>(kChunk, left));
    const long n = run.in.read(chunk, want);
    if (n < 0) return run.fail("");
    if (n == 0) {
      if (unbounded) break;
      return run.fail("truncated WAV stream");
    }
    if (!unbounded) left -= static_cast<uint64_t>(n);
    raw.insert(raw.end(), chunk, chunk + n);
    const size_t count = raw.size() / frameBytes;
    frames.resize(count * kept);
    for (size_t i = 0; i < count; ++i)
      for (size_t c = 0; c < kept; ++c)
        frames[i * kept + c] = wavSample(&raw[i * frameBytes + c * static_cast<size_t>(f.bits / 8)], f);
    raw.erase(raw.begin(), raw.begin() + static_cast<std::ptrdiff_t>(count * frameBytes));
    resampler.push(frames.data(), count, run.out);
    if (!run.flush()) return false;
  }
  if (!unbounded && (size & 1)) run.in.skip(1);
  resampler.finish(run.out);
  return run.flush();
}

bool readWav(Run& run) {
  uint8_t head[12];
  run.in.exact(head, 12);
  const uint32_t riffSize = littleEndian::read32(head + 4);
  const bool bounded = riffSize != 0xFFFFFFFF && riffSize >= 4;
  const uint64_t riffEnd = 8 + uint64_t(riffSize);
  WavFormat format;
  bool haveFormat = false, haveData = false;
  for (;;) {
    if (bounded && run.in.consumed + 8 > riffEnd) break;
    uint8_t chunk[8];
    const size_t got = run.in.exact(chunk, 8);
    if (run.in.failed) return run.fail("");
    if (got == 0) break;
    if (got < 8) {
      if (haveData) break;
      return run.fail("truncated WAV stream");
    }
    const uint32_t size = littleEndian::read32(chunk + 4);
    const uint64_t padded = uint64_t(size) + (size & 1);
    bool whole = true;
    if (std::memcmp(chunk, "fmt ", 4) == 0 && !haveFormat) {
      if (size < 16) return run.fail("damaged WAV stream");
      std::vector<uint8_t> body(std::min<uint32_t>(size, 64));
      whole = run.in.exact(body.data(), body.size()) == body.size() && run.in.skip(padded - body.size());
      if (!whole) return run.fail("truncated WAV stream");
      if (!parseFormat(body, format, run)) return false;
      haveFormat = true;
    } else if (std::memcmp(chunk, "LIST", 4) == 0 && size <= 65536) {
      std::vector<uint8_t> body(size);
      whole = run.in.exact(body.data(), body.size()) == body.size();
      if (whole) {
        parseInfo(body, run);
        if (size & 1) run.in.skip(1);
      }
    } else if (std::memcmp(chunk, "data", 4) == 0 && !haveData) {
      if (!haveFormat) return run.fail("damaged WAV stream: audio before its format");
      if (!readWavData(run, format, size)) return false;
      haveData = true;
      if (size == 0xFFFFFFFF) break;
    } else {
      whole = run.in.skip(padded);
    }
    if (run.in.failed) return run.fail("");
    if (!whole) {
      if (haveData) break;
      return run.fail("truncated WAV stream");
    }
  }
  if (!haveData) return run.fail(haveFormat ? "no audio in the WAV stream" : "damaged WAV stream");
  return true;
}

}  // namespace

AudioStreamReader::AudioStreamReader(ByteSource& source, size_t maxFrames)
    : _source(source), _maxFrames(maxFrames) {}

std::string AudioStreamReader::lengthText(size_t maxFrames) { return OggSongReader::lengthText(maxFrames); }

bool AudioStreamReader::run(std::string* error) {
  Input in(_source);
  Run r{onTags, onFrames, _maxFrames, in, {}, {}, 0, false};
  const size_t have = in.peek(12);
  const uint8_t* p = in.peeked();
  bool ok;
  if (have >= 4 && std::memcmp(p, "OggS", 4) == 0) {
    ok = readOgg(r);
  } else if (have >= 12 && std::memcmp(p, "RIFF", 4) == 0 && std::memcmp(p + 8, "WAVE", 4) == 0) {
    ok = readWav(r);
  } else {
    ok = r.fail(have == 0 ? "empty answer" : "not audio (neither Ogg Vorbis nor WAV)");
  }
  if (!ok && error) *error = in.failed ? _source.error() : r.error;
  return ok;
}

}  // namespace platform
