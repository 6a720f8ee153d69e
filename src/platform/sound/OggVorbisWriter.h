#pragma once
// OggVorbisWriter: float samples encoded as an Ogg Vorbis file (VBR), with the Vorbis comments
// given, as the content tools write their music and the tests their streams; the readers are
// PcmBuffer's and AudioStreamReader's. The stream's serial is the caller's, so the same samples
// give the same bytes. Header-only: the game never encodes, so the platform layer does not link
// libvorbisenc; whoever includes this (the content tools, the tests) links it.
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace platform {

class OggVorbisWriter {
 public:
  using Comments = std::vector<std::pair<std::string, std::string>>;

  // `samples` interleaved, whole frames of `channels`, at `rate` frames a second; `quality` from
  // -0.1 to 1. Nothing when the encoder refuses the settings.
  static std::optional<std::vector<uint8_t>> encode(const std::vector<float>& samples, int rate, int channels,
                                                    float quality, const Comments& comments, int serial) {
    std::vector<uint8_t> out;
    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, channels, rate, quality) != 0) {
      vorbis_info_clear(&vi);
      return std::nullopt;
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    for (const auto& [tag, value] : comments) vorbis_comment_add_tag(&vc, tag.c_str(), value.c_str());
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, serial);
    auto writePage = [&](const ogg_page& og) {
      out.insert(out.end(), og.header, og.header + og.header_len);
      out.insert(out.end(), og.body, og.body + og.body_len);
    };
    {
      ogg_packet header, comm, code;
      vorbis_analysis_headerout(&vd, &vc, &header, &comm, &code);
      ogg_stream_packetin(&os, &header);
      ogg_stream_packetin(&os, &comm);
      ogg_stream_packetin(&os, &code);
      ogg_page og;
      while (ogg_stream_flush(&os, &og)) writePage(og);
    }
    const size_t frames = samples.size() / size_t(channels);
    size_t pos = 0;
    const size_t chunk = 1024;  // frames handed to the encoder at a time
    bool eos = false;
    while (!eos) {
      const size_t n = std::min(chunk, frames - pos);
      if (n == 0) {
        vorbis_analysis_wrote(&vd, 0);
      } else {
        float** buf = vorbis_analysis_buffer(&vd, int(n));
        for (size_t i = 0; i < n; ++i)
          for (int c = 0; c < channels; ++c) buf[c][i] = samples[(pos + i) * size_t(channels) + size_t(c)];
        vorbis_analysis_wrote(&vd, int(n));
        pos += n;
      }
      while (vorbis_analysis_blockout(&vd, &vb) == 1) {
        vorbis_analysis(&vb, nullptr);
        vorbis_bitrate_addblock(&vb);
        ogg_packet op;
        while (vorbis_bitrate_flushpacket(&vd, &op)) {
          ogg_stream_packetin(&os, &op);
          ogg_page og;
          while (ogg_stream_pageout(&os, &og)) {
            writePage(og);
            if (ogg_page_eos(&og)) eos = true;
          }
        }
      }
      if (n == 0 && !eos) {
        ogg_page og;
        while (ogg_stream_flush(&os, &og)) writePage(og);
        eos = true;
      }
    }
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return out;
  }
};

}  // namespace platform
