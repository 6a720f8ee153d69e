#pragma once
// Audio files made in the tests: Ogg Vorbis tones with Vorbis comments (by OggVorbisWriter), pages
// and page edits, chained and damaged Ogg streams, WAV files with a LIST/INFO chunk, and a
// ByteSource over bytes in memory that hands them out in pieces.
#include <gtest/gtest.h>
#include <ogg/ogg.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "platform/sound/ByteSource.h"
#include "platform/sound/OggVorbisWriter.h"
#include "platform/sound/SoundTestUtil.h"
#include "platform/sound/WavFile.h"

namespace soundtest {

using Comments = platform::OggVorbisWriter::Comments;

// A 440 Hz tone of `seconds` as Ogg Vorbis, with the comments given; with `noise`, over a hiss
// (made by a fixed generator), which takes many more bytes a second (so pages).
inline std::vector<uint8_t> oggTone(double seconds, int rate = 44100, int channels = 2, const Comments& comments = {},
                                    bool noise = false, int serial = 4321) {
  uint32_t seed = 12345;
  const long total = static_cast<long>(rate * seconds);
  std::vector<float> samples;
  samples.reserve(size_t(total) * size_t(channels));
  for (long i = 0; i < total; i++)
    for (int c = 0; c < channels; c++)
      samples.push_back(0.5f * static_cast<float>(std::sin(2 * M_PI * 440 * static_cast<double>(i) / rate)) +
                        (noise ? static_cast<float>((seed = seed * 1664525u + 1013904223u) >> 8) / 16777216.0f * 0.4f - 0.2f
                               : 0.0f));
  return *platform::OggVorbisWriter::encode(samples, rate, channels, 0.1f, comments, serial);
}

// The offsets of the Ogg pages in `ogg`.
inline std::vector<size_t> oggPages(const std::vector<uint8_t>& ogg) {
  std::vector<size_t> at;
  for (size_t p = 0; p + 27 <= ogg.size() && std::memcmp(&ogg[p], "OggS", 4) == 0;) {
    at.push_back(p);
    size_t body = 0;
    for (size_t k = 0; k < ogg[p + 26]; ++k) body += ogg[p + 27 + k];
    p += 27 + ogg[p + 26] + body;
  }
  return at;
}

// Sets the checksum of every page again (after a test changed a page's bytes).
inline void resum(std::vector<uint8_t>& ogg) {
  for (size_t at : oggPages(ogg)) {
    const long head = 27 + ogg[at + 26];
    long body = 0;
    for (long k = 0; k < ogg[at + 26]; ++k) body += ogg[at + 27 + static_cast<size_t>(k)];
    ogg_page page{&ogg[at], head, &ogg[at + static_cast<size_t>(head)], body};
    ogg_page_checksum_set(&page);
  }
}

// One Ogg page: its flags (1 continued, 2 beginning, 4 end of stream), serial, sequence number,
// lacing values and body, granule position -1 unless given, checksum set.
inline std::vector<uint8_t> oggPage(uint8_t flags, uint32_t serial, uint32_t sequence,
                                    const std::vector<uint8_t>& lacing, const std::vector<uint8_t>& body,
                                    int64_t granule = -1) {
  std::vector<uint8_t> page{'O', 'g', 'g', 'S', 0, flags};
  put(page, static_cast<uint32_t>(static_cast<uint64_t>(granule)), 4);
  put(page, static_cast<uint32_t>(static_cast<uint64_t>(granule) >> 32), 4);
  put(page, serial, 4);
  put(page, sequence, 4);
  put(page, 0, 4);
  page.push_back(static_cast<uint8_t>(lacing.size()));
  page.insert(page.end(), lacing.begin(), lacing.end());
  page.insert(page.end(), body.begin(), body.end());
  ogg_page og{page.data(), static_cast<long>(27 + lacing.size()), page.data() + 27 + lacing.size(),
              static_cast<long>(body.size())};
  ogg_page_checksum_set(&og);
  return page;
}

// `ogg` with every page given the serial `serial` and, unless `ends`, no end-of-stream flag: a link
// of a chain.
inline std::vector<uint8_t> asLink(std::vector<uint8_t> ogg, uint32_t serial, bool ends = true) {
  for (size_t at : oggPages(ogg)) {
    if (!ends) ogg[at + 5] &= static_cast<uint8_t>(~4);
    for (int i = 0; i < 4; ++i) ogg[at + 14 + static_cast<size_t>(i)] = static_cast<uint8_t>(serial >> (8 * i));
  }
  resum(ogg);
  return ogg;
}

// `ogg` whose pages say it is at most `frames` frames long: every granule position above that is
// set to it (the packets stay as they are).
inline std::vector<uint8_t> oggWithPagesSaying(std::vector<uint8_t> ogg, int64_t frames) {
  for (size_t at : oggPages(ogg)) {
    uint64_t granule = 0;
    for (size_t k = 8; k-- > 0;) granule = (granule << 8) | ogg[at + 6 + k];
    if (static_cast<int64_t>(granule) <= frames) continue;
    for (size_t k = 0; k < 8; ++k) ogg[at + 6 + k] = static_cast<uint8_t>(static_cast<uint64_t>(frames) >> (8 * k));
  }
  resum(ogg);
  return ogg;
}

// `ogg` with the first page of another stream (not Vorbis) after its own first page.
inline std::vector<uint8_t> oggWithAnotherStreamAfterItsFirstPage(std::vector<uint8_t> ogg) {
  const std::vector<uint8_t> other = oggPage(2, 0x5A5A5A5A, 0, {12}, {'o', 't', 'h', 'e', 'r', ' ', 's', 't', 'r', 'e', 'a', 'm'});
  const auto second = static_cast<std::ptrdiff_t>(oggPages(ogg)[1]);
  ogg.insert(ogg.begin() + second, other.begin(), other.end());
  return ogg;
}

// `ogg` with the first pages of `count` other streams after its own first page, each a Vorbis
// identification header of 8 kHz stereo alone (58 bytes) that nothing follows: streams the decoder
// passes over, never decoded.
inline std::vector<uint8_t> oggWithVorbisStreamsBegunAfterItsFirstPage(std::vector<uint8_t> ogg, uint32_t count) {
  // Type 1, "vorbis", version 0, 2 channels, 8,000 Hz, no bit rates, blocks of 256 and 2,048, framing.
  const std::vector<uint8_t> header{1, 'v', 'o', 'r', 'b', 'i', 's', 0, 0, 0, 0, 2, 0x40, 0x1F, 0, 0,
                                    0, 0, 0, 0, 0, 0, 0,   0,   0,   0, 0, 0, 0xB8, 1};
  std::vector<uint8_t> pages;
  for (uint32_t i = 0; i < count; ++i) {
    const std::vector<uint8_t> page = oggPage(2, 0x6A000000 + i, 0, {static_cast<uint8_t>(header.size())}, header);
    pages.insert(pages.end(), page.begin(), page.end());
  }
  const auto second = static_cast<std::ptrdiff_t>(oggPages(ogg)[1]);
  ogg.insert(ogg.begin() + second, pages.begin(), pages.end());
  return ogg;
}

// `ogg` (of one song, its last page an audio page) with `count` copies of its own first page before
// its last page: first pages of its serial among its audio pages, which begin songs of nothing.
inline std::vector<uint8_t> oggWithItsFirstPageAmongItsAudio(std::vector<uint8_t> ogg, uint32_t count) {
  const std::vector<size_t> pages = oggPages(ogg);
  const std::vector<uint8_t> first(ogg.begin(), ogg.begin() + static_cast<std::ptrdiff_t>(pages[1]));
  std::vector<uint8_t> copies;
  for (uint32_t i = 0; i < count; ++i) copies.insert(copies.end(), first.begin(), first.end());
  ogg.insert(ogg.begin() + static_cast<std::ptrdiff_t>(pages.back()), copies.begin(), copies.end());
  return ogg;
}

// The first two pages of `ogg` (oggTone's serial), whose setup header then goes on for 20 more
// pages of 64 KB (1.3 MB): headers no encoder writes, which a reader calls damaged.
inline std::vector<uint8_t> oggWithHugeSetup(const std::vector<uint8_t>& ogg) {
  const std::vector<size_t> pages = oggPages(ogg);
  std::vector<uint8_t> out(ogg.begin(), ogg.begin() + static_cast<std::ptrdiff_t>(pages[2]));
  const size_t lastLacing = pages[1] + 27 + out[pages[1] + 26] - 1;
  out.insert(out.end(), 255u - out[lastLacing], 's');  // the page's last segment made whole
  out[lastLacing] = 255;
  for (uint32_t seq = 2; seq < 22; ++seq) {
    const std::vector<uint8_t> page =
        oggPage(1, 4321, seq, std::vector<uint8_t>(255, 255), std::vector<uint8_t>(255 * 255, 's'));
    out.insert(out.end(), page.begin(), page.end());
  }
  resum(out);
  return out;
}

inline std::vector<uint8_t> fileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Valid Ogg Vorbis streams of unusual shapes, each of which a whole decode plays: chains of songs
// (links) of the same or different serials, with and without end pages, with comment headers over
// many pages, and streams with damage a reader skips (bytes between pages, a page whose checksum
// fails, a lost page), and a link that begins with a flood of other streams' first pages.
// `sourceDir` is the checkout (for the project's own files).
inline std::vector<std::pair<std::string, std::vector<uint8_t>>> unusualOggStreams(const std::string& sourceDir) {
  std::vector<std::pair<std::string, std::vector<uint8_t>>> out;
  auto join = [](std::initializer_list<std::vector<uint8_t>> parts) {
    std::vector<uint8_t> all;
    for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
  };
  const std::vector<uint8_t> a = oggTone(2.0, 44100, 2, {{"TITLE", "First"}}, true, 11);
  const std::vector<uint8_t> b = oggTone(0.4, 44100, 1, {{"TITLE", "Second"}, {"ARTIST", "Other"}}, false, 22);
  const std::vector<uint8_t> c = oggTone(0.3, 22050, 2, {}, true, 33);
  out.push_back({"two songs of different serials", join({a, b})});
  out.push_back({"the same song twice, one serial", join({a, a})});
  out.push_back({"three songs, the last at another rate", join({a, b, c})});
  out.push_back({"the project's chained file", fileBytes(sourceDir + "/fuzz/corpus/sound/music-chained-same-serial.ogg")});
  out.push_back({"two of the project's files one after the other",
                 join({fileBytes(sourceDir + "/tests/platform/sound/fixtures/tone-half-44100-stereo.ogg"),
                       fileBytes(sourceDir + "/fuzz/corpus/sound/beep.ogg")})});
  // Many short links, their serials alternating.
  const std::vector<uint8_t> shortLink = oggTone(0.03, 44100, 2, {{"TITLE", "Short"}});
  std::vector<uint8_t> many;
  for (uint32_t i = 0; i < 200; ++i) {
    const std::vector<uint8_t> link = asLink(shortLink, 100 + i % 2);
    many.insert(many.end(), link.begin(), link.end());
  }
  out.push_back({"200 links", many});
  // Links without end pages, each with a comment header over many pages, more of them than the
  // reader's entries.
  const std::vector<uint8_t> tagged = oggTone(0.05, 44100, 2, {{"COMMENT", std::string(100000, 'c')}, {"TITLE", "Big"}});
  std::vector<uint8_t> open, openSame;
  for (uint32_t i = 0; i < 24; ++i) {
    const std::vector<uint8_t> link = asLink(tagged, 1000 + i, i == 23);
    open.insert(open.end(), link.begin(), link.end());
    const std::vector<uint8_t> same = asLink(tagged, 77, i == 23);
    openSame.insert(openSame.end(), same.begin(), same.end());
  }
  out.push_back({"24 links without end pages, comments of 100 KB", open});
  out.push_back({"24 links of one serial without end pages, comments of 100 KB", openSame});
  // Junk between pages: between two links, before a page of each song, and something that begins
  // as a page would ("OggS") before another.
  std::vector<uint8_t> junk = join({a, b});
  const std::vector<size_t> aPages = oggPages(a), bPages = oggPages(b);
  const std::vector<uint8_t> j100(100, 'j'), capture{'O', 'g', 'g', 'S', 0, 2, 'x', 'O', 'O'};
  const std::pair<size_t, const std::vector<uint8_t>*> junkAt[] = {
      {a.size() + bPages[1], &j100}, {a.size(), &j100}, {aPages.back(), &capture}, {aPages[1], &j100}};
  for (const auto& [at, bytes] : junkAt)  // from the back, so that the places before stay
    junk.insert(junk.begin() + static_cast<std::ptrdiff_t>(at), bytes->begin(), bytes->end());
  out.push_back({"junk between pages", junk});
  std::vector<uint8_t> badSum = a;
  badSum[aPages[aPages.size() / 2] + 40] ^= 0x55;
  out.push_back({"a page whose checksum fails", badSum});
  std::vector<uint8_t> lost = a;
  const size_t gone = aPages.size() / 2 + 1;  // an audio page, not the last
  lost.erase(lost.begin() + static_cast<std::ptrdiff_t>(aPages[gone]),
             lost.begin() + static_cast<std::ptrdiff_t>(aPages[gone + 1]));
  out.push_back({"a lost page", lost});
  // A link whose song is followed by the first pages of 2,000 other streams (not Vorbis).
  std::vector<uint8_t> flood(a.begin(), a.begin() + static_cast<std::ptrdiff_t>(aPages[1]));
  for (uint32_t i = 0; i < 2000; ++i) {
    const std::vector<uint8_t> other = oggPage(2, 5000 + i, 0, {4}, {'d', 'a', 't', 'a'});
    flood.insert(flood.end(), other.begin(), other.end());
  }
  flood.insert(flood.end(), a.begin() + static_cast<std::ptrdiff_t>(aPages[1]), a.end());
  out.push_back({"a song after 2,000 other streams' first pages", flood});
  return out;
}

// Whether `stereo` (interleaved) holds the very frames of `whole`, played on both sides: a failure
// message with the first difference otherwise.
inline testing::AssertionResult sameSamples(const platform::PcmBuffer& whole, const std::vector<int16_t>& stereo) {
  if (stereo.size() != 2 * whole.frames())
    return testing::AssertionFailure() << stereo.size() / 2 << " frames, the whole decode " << whole.frames();
  for (size_t f = 0; f < whole.frames(); ++f)
    if (stereo[2 * f] != whole.left(f) || stereo[2 * f + 1] != whole.right(f))
      return testing::AssertionFailure() << "frame " << f << " of " << whole.frames() << " differs";
  return testing::AssertionSuccess();
}

// A LIST/INFO chunk with the title (INAM) and artist (IART) given (empty: left out).
inline std::vector<uint8_t> infoChunk(const std::string& title, const std::string& artist) {
  std::vector<uint8_t> body{'I', 'N', 'F', 'O'};
  auto sub = [&](const char* id, const std::string& text) {
    if (text.empty()) return;
    body.insert(body.end(), id, id + 4);
    put(body, static_cast<uint32_t>(text.size() + 1), 4);
    body.insert(body.end(), text.begin(), text.end());
    body.push_back(0);
    if ((text.size() + 1) & 1) body.push_back(0);
  };
  sub("INAM", title);
  sub("IART", artist);
  std::vector<uint8_t> chunk{'L', 'I', 'S', 'T'};
  put(chunk, static_cast<uint32_t>(body.size()), 4);
  chunk.insert(chunk.end(), body.begin(), body.end());
  return chunk;
}

// A WAV file (as wavBytes) with a chunk inserted before the data chunk or appended after it.
inline std::vector<uint8_t> wavWithChunk(std::vector<uint8_t> wav, const std::vector<uint8_t>& chunk, bool before) {
  const size_t dataAt = platform::WavFile::HEADER_BYTES - 8;  // the data chunk's own header
  if (before) wav.insert(wav.begin() + static_cast<std::ptrdiff_t>(dataAt), chunk.begin(), chunk.end());
  else wav.insert(wav.end(), chunk.begin(), chunk.end());
  const uint32_t riff = static_cast<uint32_t>(wav.size() - 8);
  for (int i = 0; i < 4; ++i) wav[4 + size_t(i)] = static_cast<uint8_t>(riff >> (8 * i));
  return wav;
}

// Bytes in memory handed out in pieces of `piece` bytes; fails with "source broke" after
// `failAt` bytes when that is set.
class MemorySource : public platform::ByteSource {
 public:
  MemorySource(std::vector<uint8_t> bytes, size_t piece, size_t failAt = SIZE_MAX)
      : _bytes(std::move(bytes)), _piece(piece), _failAt(failAt) {}
  long read(uint8_t* out, size_t max) override {
    if (_at >= _failAt) return -1;
    const size_t n = std::min({max, _piece, _bytes.size() - _at, _failAt - _at});
    if (n > 0) std::memcpy(out, _bytes.data() + _at, n);  // an empty vector's data() may be null
    _at += n;
    return static_cast<long>(n);
  }
  std::string error() const override { return "source broke"; }

 private:
  std::vector<uint8_t> _bytes;
  size_t _piece, _failAt, _at = 0;
};

}  // namespace soundtest
