#include "platform/sound/VorbisSetup.h"

#include <ogg/ogg.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>

#include "platform/sound/OggPageWalk.h"

namespace platform {

namespace {

// The packet's bits, least significant first, as the Vorbis packer writes them.
class VorbisBits {
 public:
  VorbisBits(const uint8_t* p, size_t n) : _p(p), _bits(uint64_t(n) * 8) {}
  bool over = false;

  uint32_t read(int count) {
    uint32_t v = 0;
    for (int i = 0; i < count; ++i) {
      if (_at >= _bits) {
        over = true;
        return 0;
      }
      v |= uint32_t((_p[_at >> 3] >> (_at & 7)) & 1) << i;
      ++_at;
    }
    return v;
  }
  void skip(uint64_t count) {
    if (count > _bits - _at) {
      over = true;
      _at = _bits;
    } else {
      _at += count;
    }
  }

 private:
  const uint8_t* _p;
  uint64_t _bits;
  uint64_t _at = 0;
};

int vorbisIlog(uint64_t v) {
  int n = 0;
  for (; v; v >>= 1) ++n;
  return n;
}

// The values of a lookup of type 1: the largest r with r^dimensions <= entries.
uint64_t vorbisLookup1Values(uint64_t entries, uint64_t dimensions) {
  if (entries == 0 || dimensions == 0) return 0;
  auto fits = [&](uint64_t r) {
    if (r == 1) return true;
    uint64_t acc = 1;
    for (uint64_t i = 0; i < dimensions; ++i) {
      if (acc > entries / r) return false;
      acc *= r;
    }
    return acc <= entries;
  };
  auto r = static_cast<uint64_t>(std::floor(std::pow(static_cast<double>(entries), 1.0 / static_cast<double>(dimensions))));
  r = std::max<uint64_t>(r, 1);
  while (r > 1 && !fits(r)) --r;
  while (fits(r + 1)) ++r;
  return r;
}

}  // namespace

uint64_t VorbisSetup::tableBytes(const uint8_t* packet, size_t size) {
  if (size < 7 || packet[0] != 5 || std::memcmp(packet + 1, "vorbis", 6) != 0) return 0;
  VorbisBits bits(packet + 7, size - 7);
  const uint32_t books = bits.read(8) + 1;
  uint64_t total = 0;
  for (uint32_t b = 0; b < books && !bits.over; ++b) {
    if (bits.read(24) != 0x564342) break;
    const uint64_t dimensions = bits.read(16);
    const uint64_t entries = bits.read(24);
    if (bits.read(1)) {  // ordered lengths: runs of entries of one length
      uint32_t length = bits.read(5) + 1;
      for (uint64_t e = 0; e < entries && !bits.over && length <= 32; ++length) {
        const uint64_t run = bits.read(vorbisIlog(entries - e));
        if (run > entries - e) break;
        e += run;
      }
    } else if (bits.read(1)) {  // sparse: a flag each, a length for the used ones
      for (uint64_t e = 0; e < entries && !bits.over; ++e)
        if (bits.read(1)) bits.read(5);
    } else {
      bits.skip(entries * 5);
    }
    uint64_t quantized = 0;
    const uint32_t lookup = bits.read(4);
    if (lookup == 1 || lookup == 2) {
      bits.read(32);
      bits.read(32);
      const uint32_t valueBits = bits.read(4) + 1;
      bits.read(1);
      quantized = lookup == 1 ? vorbisLookup1Values(entries, dimensions) : entries * dimensions;
      bits.skip(quantized * valueBits);
    }
    // Each entry: its values as floats (and a residue's partition map as large), its code, index
    // and length; the quantized values are read first as longs.
    total += entries * (dimensions * 8 + 16) + quantized * 8;
  }
  return total;
}

std::optional<std::string> VorbisSetup::refusal(uint64_t bytes) {
  if (bytes <= MAX_TABLE_BYTES) return std::nullopt;
  auto mb = [](uint64_t b) { return std::to_string((b + (1 << 20) - 1) >> 20); };
  return "its decoder tables would take " + mb(bytes) + " MB, more than " + mb(MAX_TABLE_BYTES) + " MB";
}

std::optional<std::string> VorbisSetup::refusal(uint64_t bytes, uint64_t before) {
  if (auto own = refusal(bytes)) return own;
  if (before + bytes <= MAX_CHAIN_TABLE_BYTES) return std::nullopt;
  auto mb = [](uint64_t b) { return std::to_string((b + (1 << 20) - 1) >> 20); };
  return "its songs' decoder tables would take " + mb(before + bytes) + " MB together, more than " +
         mb(MAX_CHAIN_TABLE_BYTES) + " MB";
}

namespace {

// The Vorbis streams of a file whose setup has not been read yet, fed page by page: the first
// refusal of a setup header found.
class VorbisHeaderScan {
 public:
  VorbisHeaderScan() = default;
  VorbisHeaderScan(const VorbisHeaderScan&) = delete;
  VorbisHeaderScan& operator=(const VorbisHeaderScan&) = delete;
  ~VorbisHeaderScan() {
    for (auto& entry : _streams) ogg_stream_clear(&entry.second.state);
  }

  std::optional<std::string> refused;
  uint64_t total() const { return _total; }

  void page(ogg_page& page) {
    const int serial = ogg_page_serialno(&page);
    auto it = _streams.find(serial);
    if (ogg_page_bos(&page)) {
      if (it != _streams.end()) {
        ogg_stream_clear(&it->second.state);
        _streams.erase(it);
      }
      it = _streams.emplace(serial, Stream{}).first;
      ogg_stream_init(&it->second.state, serial);
    }
    if (it == _streams.end()) return;
    Stream& s = it->second;
    ogg_stream_pagein(&s.state, &page);
    ogg_packet packet;
    bool done = false;
    while (!done && ogg_stream_packetout(&s.state, &packet) > 0) {
      const auto* p = packet.packet;
      const auto n = static_cast<size_t>(packet.bytes);
      if (s.packets == 0 && (n < 7 || std::memcmp(p, "\x01vorbis", 7) != 0)) done = true;  // not Vorbis
      if (s.packets == 2) {
        const uint64_t bytes = VorbisSetup::tableBytes(p, n);
        refused = VorbisSetup::refusal(bytes, _total);
        _total += bytes;
        done = true;
      }
      ++s.packets;
    }
    if (done) {
      ogg_stream_clear(&s.state);
      _streams.erase(it);
    }
  }

 private:
  struct Stream {
    ogg_stream_state state;
    int packets = 0;
  };
  std::map<int, Stream> _streams;
  uint64_t _total = 0;  // the tables of the setups counted so far
};

// Whether the checksum a page's header gives is the page's own (computed as libogg does, on a copy
// of the header: the file is not written).
bool checksumHolds(const uint8_t* header, size_t headerSize, const uint8_t* body, size_t bodySize) {
  unsigned char copy[27 + 255];
  std::memcpy(copy, header, headerSize);
  ogg_page page{copy, static_cast<long>(headerSize), const_cast<unsigned char*>(body), static_cast<long>(bodySize)};
  ogg_page_checksum_set(&page);
  return std::memcmp(copy + 22, header + 22, 4) == 0;
}

// The pages of a file that is whole pages from its start to its end, each of whose checksums
// holds: libogg's page search finds exactly these pages in it, one after the other. False when the
// file is not (a page that fails its check makes that search look again from the byte after its
// start, and find any page hidden in its body: libogg's page search then finds the pages as the
// decoder does, a scan of its own).
bool scanWholePages(const uint8_t* data, size_t size, VorbisHeaderScan& scan) {
  for (size_t at = 0; at < size && !scan.refused;) {
    if (size - at < 27 || std::memcmp(data + at, "OggS", 4) != 0) return false;
    const size_t segments = data[at + 26];
    if (size - at - 27 < segments) return false;
    size_t body = 0;
    for (size_t k = 0; k < segments; ++k) body += data[at + 27 + k];
    if (size - at - 27 - segments < body) return false;
    if (!checksumHolds(data + at, 27 + segments, data + at + 27 + segments, body)) return false;
    auto* head = const_cast<unsigned char*>(data + at);
    ogg_page page{head, static_cast<long>(27 + segments), head + 27 + segments, static_cast<long>(body)};
    scan.page(page);
    at += 27 + segments + body;
  }
  return true;
}

}  // namespace

std::optional<std::string> VorbisSetup::checkFile(const uint8_t* data, size_t size, uint64_t* tables) {
  {
    VorbisHeaderScan scan;
    if (scanWholePages(data, size, scan)) {
      if (tables) *tables = scan.total();
      return scan.refused;
    }
  }
  VorbisHeaderScan scan;
  OggPageWalk::each(data, size, [&](ogg_page& page) {
    scan.page(page);
    return !scan.refused;
  });
  if (tables) *tables = scan.total();
  return scan.refused;
}

}  // namespace platform
