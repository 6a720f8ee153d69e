#pragma once
// Audio files made in the tests: Ogg Vorbis tones with Vorbis comments (encoded here), WAV files
// with a LIST/INFO chunk, and a ByteSource over bytes in memory that hands them out in pieces.
#include <vorbis/vorbisenc.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "platform/sound/ByteSource.h"
#include "platform/sound/SoundTestUtil.h"

namespace soundtest {

using Comments = std::vector<std::pair<std::string, std::string>>;

// A 440 Hz tone of `seconds` as Ogg Vorbis, with the comments given; with `noise`, over a hiss
// (made by a fixed generator), which takes many more bytes a second (so pages).
inline std::vector<uint8_t> oggTone(double seconds, int rate = 44100, int channels = 2, const Comments& comments = {},
                                    bool noise = false) {
  uint32_t seed = 12345;
  std::vector<uint8_t> out;
  auto page = [&](const ogg_page& p) {
    out.insert(out.end(), p.header, p.header + p.header_len);
    out.insert(out.end(), p.body, p.body + p.body_len);
  };
  vorbis_info vi;
  vorbis_info_init(&vi);
  vorbis_encode_init_vbr(&vi, channels, rate, 0.1f);
  vorbis_comment vc;
  vorbis_comment_init(&vc);
  for (auto& [tag, value] : comments) vorbis_comment_add_tag(&vc, tag.c_str(), value.c_str());
  vorbis_dsp_state vd;
  vorbis_analysis_init(&vd, &vi);
  vorbis_block vb;
  vorbis_block_init(&vd, &vb);
  ogg_stream_state os;
  ogg_stream_init(&os, 4321);
  ogg_packet h, hc, hcode;
  vorbis_analysis_headerout(&vd, &vc, &h, &hc, &hcode);
  ogg_stream_packetin(&os, &h);
  ogg_stream_packetin(&os, &hc);
  ogg_stream_packetin(&os, &hcode);
  ogg_page og;
  while (ogg_stream_flush(&os, &og)) page(og);
  const long total = static_cast<long>(rate * seconds);
  long done = 0;
  bool eos = false;
  while (!eos) {
    const long n = std::min(1024L, total - done);
    if (n > 0) {
      float** buf = vorbis_analysis_buffer(&vd, static_cast<int>(n));
      for (long i = 0; i < n; i++)
        for (int c = 0; c < channels; c++)
          buf[c][i] = 0.5f * static_cast<float>(std::sin(2 * M_PI * 440 * static_cast<double>(done + i) / rate)) +
                      (noise ? static_cast<float>((seed = seed * 1664525u + 1013904223u) >> 8) / 16777216.0f * 0.4f - 0.2f
                             : 0.0f);
      vorbis_analysis_wrote(&vd, static_cast<int>(n));
      done += n;
    } else {
      vorbis_analysis_wrote(&vd, 0);
    }
    while (vorbis_analysis_blockout(&vd, &vb) == 1) {
      vorbis_analysis(&vb, nullptr);
      vorbis_bitrate_addblock(&vb);
      ogg_packet op;
      while (vorbis_bitrate_flushpacket(&vd, &op)) {
        ogg_stream_packetin(&os, &op);
        while (ogg_stream_pageout(&os, &og)) {
          page(og);
          if (ogg_page_eos(&og)) eos = true;
        }
      }
    }
  }
  ogg_stream_clear(&os);
  vorbis_block_clear(&vb);
  vorbis_dsp_clear(&vd);
  vorbis_comment_clear(&vc);
  vorbis_info_clear(&vi);
  return out;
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
