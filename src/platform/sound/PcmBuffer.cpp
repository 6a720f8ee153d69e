#include "platform/sound/PcmBuffer.h"

#include <SDL.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <unordered_map>

#include "platform/sound/LittleEndian.h"
#include "platform/sound/OggMemoryFile.h"
#include "platform/sound/OggPageWalk.h"
#include "platform/sound/OggSongReader.h"
#include "platform/sound/Resampler.h"
#include "platform/sound/VorbisSetup.h"

namespace platform {

namespace {

// Refuses a rate outside the supported range, a length over the cap, and samples of more than
// `maxBytes` (`kept` channels of 16 bits at the mixer's rate), before anything is allocated for
// them.
bool withinLimits(size_t frames, int rate, size_t kept, size_t maxBytes, std::string* error,
                  uint64_t* decodedBytes = nullptr) {
  if (rate < PcmBuffer::MIN_SOURCE_RATE || rate > PcmBuffer::MAX_SOURCE_RATE) {
    if (error) *error = "unsupported sample rate " + std::to_string(rate) + " Hz";
    return false;
  }
  const size_t out = Resampler::outputFrames(frames, rate);
  if (frames > PcmBuffer::MAX_FRAMES * 5 || out > PcmBuffer::MAX_FRAMES) {
    if (error) *error = "sound longer than " + std::to_string(PcmBuffer::MAX_FRAMES / PcmBuffer::RATE / 60) + " minutes";
    return false;
  }
  const uint64_t bytes = uint64_t(out) * kept * sizeof(int16_t);
  if (decodedBytes) *decodedBytes = bytes;
  if (bytes > maxBytes) {
    if (error) *error = "it would take " + std::to_string(bytes) + " bytes decoded, more than " + std::to_string(maxBytes);
    return false;
  }
  return true;
}

// How a WAV file's samples are stored: bytes a sample (1 to 4), and whether they are floats,
// signed and big-endian. Three bytes (24-bit PCM) are read as the top three of a 32-bit sample.
struct SampleFormat {
  int bytes = 2;
  bool isFloat = false;
  bool isSigned = true;
  bool bigEndian = false;
};

// Raw samples of a WAV file (its data chunk, or as SDL's loader hands them out) to floats.
bool toFloats(const uint8_t* raw, size_t n, const SampleFormat& format, std::vector<float>& out) {
  const auto bytes = static_cast<size_t>(format.bytes);
  if (bytes < 1 || bytes > 4 || (format.isFloat && bytes != 4)) return false;
  out.resize(n);
  for (size_t i = 0; i < n; ++i) {
    const uint8_t* p = raw + i * bytes;
    uint32_t u = 0;
    for (size_t k = 0; k < bytes; ++k) u |= static_cast<uint32_t>(p[format.bigEndian ? bytes - 1 - k : k]) << (8 * k);
    if (format.isFloat) {
      float f;
      std::memcpy(&f, &u, 4);
      out[i] = std::isfinite(f) ? std::clamp(f, -1.0f, 1.0f) : 0.0f;
    } else if (bytes == 1) {
      out[i] = format.isSigned ? static_cast<int8_t>(u) / 128.0f : (static_cast<int>(u) - 128) / 128.0f;
    } else if (bytes == 2) {
      out[i] = static_cast<int16_t>(u) / 32768.0f;
    } else {
      if (bytes == 3) u <<= 8;
      out[i] = static_cast<float>(static_cast<int32_t>(u) / 2147483648.0);
    }
  }
  return true;
}

// The songs of an Ogg file as its pages announce them, read from the pages the decoder reads
// (OggPageWalk): a song begins at each page that begins a stream, with the rate and channels of its
// identification header (the first packet, on that page), and its length is the largest granule
// position among the later pages of its serial (up to the next beginning page of that serial),
// whatever other streams' pages lie between them. What the whole decode is held to (decodeOgg).
//
// Which of them the decoder decodes, and with which header, is told as the decoder reads the same
// pages front to back (a whole decode): a link begins at a first page and takes the first pages
// right after it with it (streams multiplexed into the link); the first of them whose first packet
// is a Vorbis identification header is the link's song, the others are never decoded. Until the
// song's two other headers are read, every other stream's page is passed over, a first page too;
// after them, a first page of another stream ends the link and begins the next one, and a first
// page of the song's own serial begins a song the decoder runs on into with the link's header (a
// chain of one serial). A file the decoder refuses on the way decodes nothing from there on. A song
// run on into allows no more than its pages announce of it, up to a packet: such a first page with
// nothing of its own after it (the decoder passes it by as a lost page) allows nothing.
struct OggSongs {
  struct Song {
    int rate = 0;      // 0: no identification header on its beginning page
    int channels = 0;
    int64_t length = 0;  // in frames at its rate
    // The rate and channels the decoder decodes the song with (its link's header); 0: never decoded.
    int decodedRate = 0;
    int decodedChannels = 0;
    bool runOn = false;  // a song of the link's serial begun within the link
  };
  std::vector<Song> songs;
  // The frames every song comes to at the mixer's rate, together (each at its own rate), and the
  // most channels any song keeps. A song whose rate cannot be told or is outside what can be
  // converted counts nothing: the decode refuses it by its own header when it reaches it.
  size_t outputFrames() const {
    size_t total = 0;
    for (const Song& s : songs) total = std::min(total + songFrames(s), PcmBuffer::MAX_FRAMES * 5);
    return total;
  }
  // A packet of every song the decoder decodes, at the rate it decodes it with (a song run on into:
  // no more than its length): what a decode may pass outputFrames() by. A song that is never
  // decoded allows nothing.
  size_t packetFrames() const {
    size_t total = 0;
    for (const Song& s : songs) {
      if (s.decodedRate < PcmBuffer::MIN_SOURCE_RATE || s.decodedRate > PcmBuffer::MAX_SOURCE_RATE) continue;
      size_t packet = Resampler::outputFrames(PcmBuffer::PACKET_SOURCE_FRAMES, s.decodedRate);
      if (s.runOn) packet = std::min(packet, songFrames(s));
      total = std::min(total + packet, PcmBuffer::MAX_FRAMES * 5);
    }
    return total;
  }
  // A song's length at the mixer's rate (0 when its rate cannot be converted).
  static size_t songFrames(const Song& s) {
    if (s.rate < PcmBuffer::MIN_SOURCE_RATE || s.rate > PcmBuffer::MAX_SOURCE_RATE || s.length <= 0) return 0;
    const auto capped = static_cast<size_t>(std::min<int64_t>(s.length, int64_t(PcmBuffer::MAX_FRAMES) * 5));
    return Resampler::outputFrames(capped, s.rate);
  }
  size_t keptChannels(size_t atLeast) const {
    size_t kept = atLeast;
    for (const Song& s : songs)
      if (s.channels > 0) kept = std::max(kept, std::min<size_t>(size_t(s.channels), PcmBuffer::MAX_CHANNELS));
    return kept;
  }
  // The most channels a decoded song keeps (the channels of the decode's samples), at least one.
  size_t decodedChannels() const {
    size_t kept = 1;
    for (const Song& s : songs)
      if (s.decodedChannels > 0)
        kept = std::max(kept, std::min<size_t>(size_t(s.decodedChannels), PcmBuffer::MAX_CHANNELS));
    return kept;
  }
};

// The decoder's reading of an Ogg file front to back, page by page (see OggSongs): which song each
// link decodes. Fed every page the decoder reads, in order.
class OggLinkReading {
 public:
  OggLinkReading() { ogg_stream_init(&_stream, 0); }
  ~OggLinkReading() { ogg_stream_clear(&_stream); }
  OggLinkReading(const OggLinkReading&) = delete;
  OggLinkReading& operator=(const OggLinkReading&) = delete;

  // `song`: the song this page begins (a first page), else null.
  void page(ogg_page& page, OggSongs::Song* song) {
    const int serial = ogg_page_serialno(&page);
    if (_phase == Phase::Audio) {
      if (!song) return;  // the song's pages, and other streams' (multiplexed)
      if (serial == _serial) {
        decodes(*song);
        song->runOn = true;
        return;
      }
      _phase = Phase::Start;  // another stream's first page: the next link
    }
    if (_phase == Phase::Start) {
      if (!song) {
        _phase = Phase::Refused;  // a link begins at a first page
        return;
      }
      _phase = Phase::Group;
      _chosen = false;
    }
    if (_phase == Phase::Group) {
      if (_chosen && serial == _serial) {
        ogg_stream_pagein(&_stream, &page);
        _phase = Phase::Headers;
        readHeaders();
      } else if (!song) {
        // The group ends at a page that is no first page; the decoder drops it.
        _phase = _chosen ? Phase::Headers : Phase::Refused;
        if (_chosen) readHeaders();
      } else if (!_chosen) {
        choose(page, serial, *song);
      }
      return;
    }
    if (_phase == Phase::Headers && serial == _serial) {
      ogg_stream_pagein(&_stream, &page);
      readHeaders();
    }
  }

 private:
  enum class Phase { Start, Group, Headers, Audio, Refused };

  // A first page of the group: the link's song when its first packet, whole on the page, is a
  // Vorbis identification header.
  void choose(ogg_page& page, int serial, OggSongs::Song& song) {
    ogg_stream_reset_serialno(&_stream, serial);
    ogg_stream_pagein(&_stream, &page);
    ogg_packet packet;
    if (ogg_stream_packetout(&_stream, &packet) <= 0 || !packet.b_o_s || packet.bytes < 7 ||
        std::memcmp(packet.packet, "\x01vorbis", 7) != 0)
      return;
    _chosen = true;
    _serial = serial;
    _headers = 0;
    // Channels and rate (a header too short to hold them is refused by the decoder).
    const bool told = packet.bytes >= 16;
    _channels = told ? packet.packet[11] : 0;
    _rate = told ? static_cast<int>(std::min<uint32_t>(littleEndian::read32(packet.packet + 12), 0x7FFFFFFF)) : 0;
    decodes(song);
  }
  // The comment and setup headers, from the packets the song's pages hold so far; a packet lost
  // among them is the decoder's refusal.
  void readHeaders() {
    ogg_packet packet;
    while (_headers < 2) {
      const int result = ogg_stream_packetout(&_stream, &packet);
      if (result == 0) return;
      if (result < 0) {
        _phase = Phase::Refused;
        return;
      }
      ++_headers;
    }
    _phase = Phase::Audio;
  }
  void decodes(OggSongs::Song& song) const {
    song.decodedRate = _rate;
    song.decodedChannels = _channels;
  }

  ogg_stream_state _stream;
  Phase _phase = Phase::Start;
  bool _chosen = false;
  int _serial = 0;
  int _headers = 0;
  int _rate = 0;
  int _channels = 0;
};

OggSongs readOggSongs(const uint8_t* data, size_t size) {
  OggSongs read;
  std::unordered_map<int, size_t> latest;  // serial -> its latest song
  OggLinkReading decoder;
  OggPageWalk::each(data, size, [&](ogg_page& page) {
    const int serial = ogg_page_serialno(&page);
    if (ogg_page_bos(&page)) {
      OggSongs::Song song;
      // The identification header: packet type 1, "vorbis", version, channels, rate.
      const unsigned char* packet = page.body;
      if (page.body_len >= 16 && std::memcmp(packet, "\x01vorbis", 7) == 0) {
        song.channels = packet[11];
        const uint32_t rate = littleEndian::read32(packet + 12);
        song.rate = static_cast<int>(std::min<uint32_t>(rate, 0x7FFFFFFF));
      }
      latest[serial] = read.songs.size();
      read.songs.push_back(song);
      decoder.page(page, &read.songs.back());
      return true;
    }
    decoder.page(page, nullptr);
    const auto it = latest.find(serial);
    const auto granule = static_cast<int64_t>(ogg_page_granulepos(&page));  // -1: no packet ends on this page
    if (it != latest.end() && granule > read.songs[it->second].length) read.songs[it->second].length = granule;
    return true;
  });
  return read;
}

// Whether an Ogg file is whole pages of one stream from start to end, with no page of another
// stream to be found anywhere in it, and how many of its pages begin a stream. (The decoder's
// seekable open looks for pages from places inside pages too, and takes a page it finds there,
// inside a page whose checksum it refuses, as the start of another stream: when that stream's
// headers fail, it loses the list of serial numbers it began for it. So "OggS" followed by another
// serial number anywhere but at a page's start leaves the file to the whole decode.)
bool oggOfOneStream(const uint8_t* data, size_t size, long* beginnings) {
  auto le = [&](size_t at, int bytes) {
    uint64_t v = 0;
    for (int k = bytes - 1; k >= 0; --k) v = (v << 8) | data[at + static_cast<size_t>(k)];
    return v;
  };
  std::vector<size_t> starts;
  size_t at = 0;
  bool first = true, mixed = false;
  uint64_t serial = 0;
  *beginnings = 0;
  while (at + 27 <= size && std::memcmp(data + at, "OggS", 4) == 0) {
    const size_t segments = data[at + 26];
    if (at + 27 + segments > size) break;
    size_t body = 0;
    for (size_t k = 0; k < segments; ++k) body += data[at + 27 + k];
    const uint64_t pageSerial = le(at + 14, 4);
    if (first) serial = pageSerial;
    first = false;
    if (pageSerial != serial) mixed = true;
    if (data[at + 5] & 0x02) ++*beginnings;
    starts.push_back(at);
    at += 27 + segments + body;
  }
  bool one = !first && !mixed && at == size;
  // Any other place that begins as a page of another stream would.
  for (size_t next = 0, from = 0; one && from + 18 <= size; from = next + 1) {
    const void* hit = memmem(data + from, size - from, "OggS", 4);
    if (!hit) break;
    next = static_cast<size_t>(static_cast<const uint8_t*>(hit) - data);
    if (next + 18 > size) break;
    if (!std::binary_search(starts.begin(), starts.end(), next) && le(next + 14, 4) != serial) one = false;
  }
  return one;
}

// What decoding an Ogg file within `maxBytes` comes to, told from its pages (PcmBuffer::judge): the
// tables of its setups, the first Vorbis song's rate and channels, every song's length.
PcmBuffer::Judgement judgeOgg(const uint8_t* data, size_t size, size_t maxBytes) {
  PcmBuffer::Judgement judged;
  if (auto refused = VorbisSetup::checkFile(data, size, &judged.setupBytes)) {
    judged.refusal = refused;
    return judged;
  }
  const OggSongs read = readOggSongs(data, size);
  const auto first =
      std::find_if(read.songs.begin(), read.songs.end(), [](const OggSongs::Song& s) { return s.rate > 0; });
  if (first == read.songs.end() || first->channels < 1 || first->channels > 8) return judged;
  std::string error;
  const size_t kept = static_cast<size_t>(std::min(first->channels, PcmBuffer::MAX_CHANNELS));
  if (!withinLimits(0, first->rate, kept, maxBytes, &error) ||
      !withinLimits(read.outputFrames(), PcmBuffer::RATE, read.keptChannels(kept), maxBytes, &error,
                    &judged.decodedBytes))
    judged.refusal = error;
  judged.packetBytes = uint64_t(read.packetFrames()) * read.decodedChannels() * sizeof(int16_t);
  return judged;
}

// The start of the refusal of a file that decodes to more than its pages announce.
constexpr const char* kDecodedPastPages = "it decodes to more than the ";

// The whole decode of an Ogg file: judged from its pages first (judgeOgg: refused by what they
// announce before anything is decoded), then read by OggSongReader, which holds what it decodes to
// `maxBytes` and to what the pages announce and a packet of each song more, whatever the decode then finds:
// a file whose pages say less than its packets hold ("it decodes to more than the N bytes its
// pages announce") costs no more than what it claimed.
std::shared_ptr<const PcmBuffer> decodeOgg(const uint8_t* data, size_t size, std::string* error, size_t maxBytes) {
  const PcmBuffer::Judgement judged = judgeOgg(data, size, maxBytes);
  if (judged.refusal) {
    if (error) *error = *judged.refusal;
    return nullptr;
  }
  OggMemoryFile file{data, size, 0};
  OggVorbis_File vf;
  // Read as a stream, front to back: opened as seekable, the decoder first looks for the end of
  // every chained part and loses memory on files where that fails.
  if (!file.open(vf, false)) {
    if (error) *error = "not a valid Ogg Vorbis stream";
    return nullptr;
  }
  struct VfFree {
    OggVorbis_File* vf;
    ~VfFree() { ov_clear(vf); }
  } vfFree{&vf};
  const uint64_t announced = judged.decodedBytes + judged.packetBytes;
  OggSongReader reader(vf, 0, {PcmBuffer::MAX_FRAMES, std::min<uint64_t>(maxBytes, announced)});
  if (!reader.checkFirstSong(error)) return nullptr;
  auto buf = std::make_shared<PcmBuffer>();
  // One allocation for what the decode may come to (within the caps: the judgement checked them),
  // so that it never grows by copies; what the pages announce beyond what it comes to is never
  // written, and given back at the end.
  buf->samples.reserve(static_cast<size_t>(std::min<uint64_t>(maxBytes, announced) / sizeof(int16_t)));
  while (reader.read(buf->samples, error)) {
  }
  if (reader.stopped() != OggSongReader::Stop::None) {
    if (reader.stopped() == OggSongReader::Stop::Bytes && announced < maxBytes && error)
      *error = kDecodedPastPages + std::to_string(judged.decodedBytes) + " bytes its pages announce";
    if (reader.stopped() == OggSongReader::Stop::Frames && error) *error = "sound " + *error;  // as withinLimits says it
    return nullptr;
  }
  buf->channels = static_cast<int>(reader.channels());
  // Given back when the pages announced much more than it came to (a copy otherwise).
  if (buf->samples.capacity() - buf->samples.size() > buf->samples.size() / 8 + PcmBuffer::RATE)
    buf->samples.shrink_to_fit();
  return buf;
}

// The layout of a WAV file as its "fmt " and "data" chunks give it (the data cut to the bytes the
// file holds), read without decoding anything.
struct WavLayout {
  int tag = 0, channels = 0, rate = 0, bits = 0;
  uint32_t blockAlign = 0;
  uint32_t samplesPerBlock = 0;  // an ADPCM format's own claim (0: none)
  size_t dataAt = 0;
  uint64_t dataBytes = 0;
};

// Format tags: integer PCM, float, the two ADPCMs and the two logarithmic 8-bit codes.
constexpr int kWavPcm = 1, kWavMsAdpcm = 2, kWavFloat = 3, kWavALaw = 6, kWavMuLaw = 7, kWavImaAdpcm = 0x11;

// The first "fmt " chunk and the first "data" chunk after it; nullopt (with the reason) when there
// are none. `data` holds the first `have` bytes of a file of `size` bytes: when the chunks up to the
// data chunk's header lie past them, nullopt with `incomplete` set (and no reason).
std::optional<WavLayout> readWavLayout(const uint8_t* data, size_t have, uint64_t size, std::string* error,
                                       bool* incomplete = nullptr) {
  using littleEndian::read16;
  using littleEndian::read32;
  WavLayout layout;
  bool format = false;
  for (uint64_t pos = 12; size >= 8 && pos <= size - 8;) {
    if (pos + 8 > have) {
      if (incomplete) *incomplete = true;
      return std::nullopt;
    }
    const uint64_t length = std::min<uint64_t>(read32(data + pos + 4), size - pos - 8);
    const uint8_t* body = data + pos + 8;
    const bool isFormat = std::memcmp(data + pos, "fmt ", 4) == 0;
    if (isFormat && !format && pos + 8 + std::min<uint64_t>(length, 26) > have) {
      if (incomplete) *incomplete = true;
      return std::nullopt;
    }
    if (isFormat && length >= 16 && !format) {
      layout.tag = read16(body);
      layout.channels = read16(body + 2);
      layout.rate = static_cast<int>(std::min<uint32_t>(read32(body + 4), 0x7FFFFFFF));
      layout.blockAlign = read16(body + 12);
      layout.bits = read16(body + 14);
      const uint32_t extension = length >= 18 ? read16(body + 16) : 0;
      if (layout.tag == 0xFFFE && length >= 26) layout.tag = read16(body + 24);  // the sub-format
      else if (extension >= 2 && length >= 20) layout.samplesPerBlock = read16(body + 18);
      format = true;
    } else if (std::memcmp(data + pos, "data", 4) == 0 && format) {
      layout.dataAt = pos + 8;
      layout.dataBytes = length;
      return layout;
    }
    pos += 8 + length + (length & 1);
  }
  if (error) *error = format ? "cannot decode WAV: no data chunk" : "cannot decode WAV: no format chunk";
  return std::nullopt;
}

// The sample frames a compressed WAV file decodes into, at most (told from its blocks: whole
// blocks and a last partial one each give at most a block's samples; the decoder may give fewer);
// nullopt for a layout the decoder cannot read.
std::optional<uint64_t> compressedFrames(const WavLayout& w) {
  const uint64_t ch = static_cast<uint64_t>(w.channels);
  if (w.tag == kWavALaw || w.tag == kWavMuLaw) {
    if (w.bits != 8) return std::nullopt;
    return w.dataBytes / ch;
  }
  if (w.tag != kWavImaAdpcm && w.tag != kWavMsAdpcm) return std::nullopt;
  if (w.bits != 4) return std::nullopt;
  // Each block: a header a channel (4 bytes for IMA, 7 for MS, holding 1 or 2 samples), then
  // 4-bit samples.
  const uint64_t header = ch * (w.tag == kWavImaAdpcm ? 4 : 7);
  if (w.blockAlign <= header) return std::nullopt;
  const uint64_t inBlock = (w.tag == kWavImaAdpcm ? 1 : 2) + (w.blockAlign - header) * 8 / (4 * ch);
  const uint64_t perBlock = std::max<uint64_t>(inBlock, w.samplesPerBlock);
  return (w.dataBytes + w.blockAlign - 1) / w.blockAlign * perBlock;
}

// SDL's loader allocates what a chunk's header claims before it reads the chunk, so a small file
// whose data chunk claims 4 GB costs 4 GB. A chunk that claims more than the file holds is cut to
// the bytes there are (in a copy), which also keeps a truncated file playable as far as it goes.
std::vector<uint8_t> withChunksInsideTheFile(const uint8_t* data, size_t size) {
  std::vector<uint8_t> copy;
  size_t pos = 12;
  while (size >= 8 && pos <= size - 8) {
    const uint8_t* p = (copy.empty() ? data : copy.data()) + pos + 4;
    const uint32_t length = littleEndian::read32(p);
    const size_t room = size - pos - 8;
    size_t used = length;
    if (length > room) {
      if (copy.empty()) copy.assign(data, data + size);
      littleEndian::write32(copy.data() + pos + 4, static_cast<uint32_t>(room));
      used = room;
    }
    pos += 8 + used + (used & 1);
  }
  return copy;
}

// Converts `frames` frames of `channels` raw samples into the buffer at the mixer's rate, a piece at
// a time: the samples as floats never exist whole.
bool convertWav(const uint8_t* raw, size_t frames, size_t channels, int rate, const SampleFormat& format,
                PcmBuffer& buf, std::string* error) {
  const size_t kept = static_cast<size_t>(buf.channels);
  buf.samples.reserve(Resampler::outputFrames(frames, rate) * kept);
  Resampler resampler(rate, channels, kept);
  const size_t pieceFrames = std::max<size_t>(1, 65536 / channels);
  const size_t frameBytes = channels * static_cast<size_t>(format.bytes);
  std::vector<float> floats;
  for (size_t at = 0; at < frames; at += pieceFrames) {
    const size_t n = std::min(pieceFrames, frames - at);
    if (!toFloats(raw + at * frameBytes, n * channels, format, floats)) {
      if (error) *error = "unsupported WAV sample format";
      return false;
    }
    resampler.push(floats.data(), n, buf.samples);
  }
  resampler.finish(buf.samples);
  return true;
}

// Every WAV file is sized from its chunks before anything is decoded or allocated for it. Integer
// and float PCM are converted straight from the file's data chunk; the compressed formats (IMA and
// MS ADPCM, A-law, µ-law) are decoded by SDL's loader, which holds the file's chunks and the
// decoded samples at the file's rate and channel count while it works: all of that counts against
// `maxBytes` with the converted samples ("it would take N bytes decoded").
// What decoding a WAV file of `size` bytes laid out as `w` comes to, told from its chunks (see
// decodeWav): its refusal, or the bytes of the samples it decodes into.
PcmBuffer::Judgement judgeWav(const WavLayout& w, uint64_t size, size_t maxBytes) {
  PcmBuffer::Judgement judged;
  std::string error;
  if (w.channels < 1 || w.channels > 255) {
    judged.refusal = "unsupported WAV sample format";
    return judged;
  }
  const auto channels = static_cast<size_t>(w.channels);
  const size_t kept = std::min<size_t>(channels, PcmBuffer::MAX_CHANNELS);
  if (w.tag == kWavPcm || w.tag == kWavFloat) {
    const bool known = (w.tag == kWavPcm && (w.bits == 8 || w.bits == 16 || w.bits == 24 || w.bits == 32)) ||
                       (w.tag == kWavFloat && w.bits == 32);
    if (!known) {
      judged.refusal = "unsupported WAV sample format";
      return judged;
    }
    const size_t frames = static_cast<size_t>(w.dataBytes / (channels * static_cast<size_t>(w.bits / 8)));
    if (!withinLimits(frames, w.rate, kept, maxBytes, &error, &judged.decodedBytes)) judged.refusal = error;
    return judged;
  }
  const auto claimed = compressedFrames(w);
  if (!claimed) {
    judged.refusal = "cannot decode WAV: unsupported format (tag " + std::to_string(w.tag) + ", " +
                     std::to_string(w.bits) + " bits, blocks of " + std::to_string(w.blockAlign) + " bytes)";
    return judged;
  }
  if (!withinLimits(static_cast<size_t>(std::min<uint64_t>(*claimed, SIZE_MAX / 8)), w.rate, kept, maxBytes, &error,
                    &judged.decodedBytes)) {
    judged.refusal = error;
    return judged;
  }
  // What the loader holds while it decodes: the file's chunks (and the copy that cuts them to the
  // file), the samples of every channel at 16 bits, and the samples it is converted into.
  const uint64_t loaded = *claimed * channels * sizeof(int16_t);
  const uint64_t taken = 2 * size + loaded + judged.decodedBytes;
  if (taken > maxBytes)
    judged.refusal = "it would take " + std::to_string(taken) + " bytes decoded, more than " + std::to_string(maxBytes);
  return judged;
}

// Every WAV file is sized from its chunks before anything is decoded or allocated for it
// (judgeWav). Integer and float PCM are converted straight from the file's data chunk; the
// compressed formats (IMA and MS ADPCM, A-law, µ-law) are decoded by SDL's loader, which holds the
// file's chunks and the decoded samples at the file's rate and channel count while it works: all of
// that counts against `maxBytes` with the converted samples ("it would take N bytes decoded").
std::shared_ptr<const PcmBuffer> decodeWav(const uint8_t* data, size_t size, std::string* error, size_t maxBytes) {
  if (size > INT32_MAX) return nullptr;
  const auto layout = readWavLayout(data, size, size, error);
  if (!layout) return nullptr;
  const WavLayout& w = *layout;
  const PcmBuffer::Judgement judged = judgeWav(w, size, maxBytes);
  if (judged.refusal) {
    if (error) *error = *judged.refusal;
    return nullptr;
  }
  const auto channels = static_cast<size_t>(w.channels);
  const size_t kept = std::min<size_t>(channels, PcmBuffer::MAX_CHANNELS);
  auto buf = std::make_shared<PcmBuffer>();
  buf->channels = static_cast<int>(kept);
  if (w.tag == kWavPcm || w.tag == kWavFloat) {
    const SampleFormat format{w.bits / 8, w.tag == kWavFloat, w.bits != 8, false};
    const size_t frames = static_cast<size_t>(w.dataBytes / (channels * static_cast<size_t>(format.bytes)));
    if (!convertWav(data + w.dataAt, frames, channels, w.rate, format, *buf, error)) return nullptr;
    return buf;
  }
  const auto claimed = compressedFrames(w);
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
  struct WavFree {
    Uint8* raw;
    ~WavFree() { SDL_FreeWAV(raw); }
  } wavFree{raw};
  const size_t sampleBytes = static_cast<size_t>(SDL_AUDIO_BITSIZE(wavFormat.format) / 8);
  if (sampleBytes == 0 || wavFormat.channels != channels) {
    if (error) *error = "unsupported WAV sample format";
    return nullptr;
  }
  const size_t frames = len / sampleBytes / channels;
  if (frames > *claimed) {  // never: the blocks bound what the loader makes
    if (error) *error = "cannot decode WAV: more samples than its blocks hold";
    return nullptr;
  }
  const SampleFormat format{static_cast<int>(sampleBytes), SDL_AUDIO_ISFLOAT(wavFormat.format) != 0,
                            SDL_AUDIO_ISSIGNED(wavFormat.format) != 0, SDL_AUDIO_ISBIGENDIAN(wavFormat.format) != 0};
  if (!convertWav(raw, frames, channels, wavFormat.freq, format, *buf, error)) return nullptr;
  return buf;
}

}  // namespace

std::shared_ptr<const PcmBuffer> PcmBuffer::stream(std::vector<uint8_t> bytes, std::string* error, size_t maxBytes) {
  if (bytes.size() < 4 || std::memcmp(bytes.data(), "OggS", 4) != 0) return decode(bytes.data(), bytes.size(), error, maxBytes);
  // Streaming needs the seekable open, which loses memory on chained or damaged files: only a
  // file of whole pages of one song is streamed, anything else (a chain too) is decoded whole.
  long beginnings = 0;
  if (!oggOfOneStream(bytes.data(), bytes.size(), &beginnings) || beginnings != 1)
    return decode(bytes.data(), bytes.size(), error, maxBytes);
  // Every voice that plays it opens a decoder: its codebooks are counted first.
  if (auto refused = VorbisSetup::checkFile(bytes.data(), bytes.size())) {
    if (error) *error = *refused;
    return nullptr;
  }
  OggMemoryFile file{bytes.data(), bytes.size(), 0};
  OggVorbis_File vf;
  // The headers are read first by the stream open, which loses nothing when it fails: a file whose
  // headers are broken never reaches the seekable open (the whole decode then gives the error).
  if (!file.open(vf, false)) return decode(bytes.data(), bytes.size(), error, maxBytes);
  ov_clear(&vf);
  if (!file.open(vf)) return decode(bytes.data(), bytes.size(), error, maxBytes);
  // The one song converted to the mixer's rate as the whole decode converts it (PcmStream); only
  // streamed when the open, too, finds one song of a length it can tell.
  const vorbis_info* info = ov_streams(&vf) == 1 ? ov_info(&vf, 0) : nullptr;
  const ogg_int64_t frames = info ? ov_pcm_total(&vf, 0) : -1;
  const bool readable = info && info->channels >= 1 && info->channels <= 8 && frames > 0 &&
                        info->rate >= MIN_SOURCE_RATE && info->rate <= MAX_SOURCE_RATE;
  const int channels = readable ? std::min(info->channels, MAX_CHANNELS) : 0;
  // (A length past the caps is refused below, whatever it is.)
  const size_t total = readable ? Resampler::outputFrames(static_cast<size_t>(std::min<ogg_int64_t>(
                                                              frames, ogg_int64_t(MAX_FRAMES) * 5)),
                                                          static_cast<int>(info->rate))
                                : 0;
  ov_clear(&vf);
  if (!readable || total == 0) return decode(bytes.data(), bytes.size(), error, maxBytes);
  // Streamed, it keeps its bytes; the caps on what it decodes into hold all the same.
  if (!withinLimits(total, RATE, size_t(channels), MAX_BYTES, error)) return nullptr;
  auto buf = std::make_shared<PcmBuffer>();
  buf->channels = channels;
  buf->encodedFrames = total;
  buf->encoded = std::move(bytes);
  return buf;
}

std::optional<PcmBuffer::Judgement> PcmBuffer::judge(const uint8_t* data, size_t size, uint64_t fileSize,
                                                     size_t maxBytes) {
  size = static_cast<size_t>(std::min<uint64_t>(size, fileSize));
  const bool whole = size == fileSize;
  if (data && size >= 12 && std::memcmp(data, "RIFF", 4) == 0 && std::memcmp(data + 8, "WAVE", 4) == 0) {
    bool incomplete = false;
    const auto layout = readWavLayout(data, size, fileSize, nullptr, &incomplete);
    if (incomplete) return std::nullopt;
    if (!layout) return Judgement{};
    return judgeWav(*layout, fileSize, maxBytes);
  }
  if (!whole) return std::nullopt;
  if (!data || size < 4 || std::memcmp(data, "OggS", 4) != 0) return Judgement{};
  return judgeOgg(data, size, maxBytes);
}

bool PcmBuffer::decodedPastItsPages(const std::string& error) { return error.rfind(kDecodedPastPages, 0) == 0; }

int16_t PcmBuffer::fromFloat(float v) {
  if (!(v > -1.0f)) return -32768;  // NaN too
  // Full scale and beyond: a value too large for lround's long would otherwise come out as 0.
  if (v >= 1.0f) return 32767;
  const long s = std::lround(static_cast<double>(v) * 32768.0);
  return static_cast<int16_t>(std::min<long>(s, 32767));
}

std::shared_ptr<const PcmBuffer> PcmBuffer::decode(const uint8_t* data, size_t size, std::string* error,
                                                  size_t maxBytes) {
  if (data && size >= 4 && std::memcmp(data, "OggS", 4) == 0) return decodeOgg(data, size, error, maxBytes);
  if (data && size >= 12 && std::memcmp(data, "RIFF", 4) == 0 && std::memcmp(data + 8, "WAVE", 4) == 0)
    return decodeWav(data, size, error, maxBytes);
  if (error) *error = "unknown audio format";
  return nullptr;
}

}  // namespace platform
