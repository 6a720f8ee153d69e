#pragma once
// VorbisSetup: what a Vorbis stream's setup header makes the decoder build, told from the header
// itself before the decoder reads it. The setup header declares codebooks (entries × dimensions
// each) in a few bits, and the decoder expands every one into tables of floats and indices: a
// setup of a few kilobytes can declare a gigabyte of them. tableBytes() adds up the codebooks'
// tables as the decoder makes them (each entry's values, code, index and length, and the
// quantized values it reads first), and the readers refuse a stream whose setup comes to more than
// MAX_TABLE_BYTES ("its decoder tables would take N MB, more than M MB") before the decoder sees
// it: PcmBuffer (whole decodes, streamed music) through checkFile(), the stream reader through
// OggCommentCutter.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace platform {

class VorbisSetup {
 public:
  VorbisSetup() = delete;

  // Far above what an encoder writes (libvorbisenc's setups, at any rate, channel count and
  // quality, come to at most about 1 MB: 6 channels at 44.1 kHz at the highest quality).
  static constexpr uint64_t MAX_TABLE_BYTES = uint64_t(32) << 20;

  // The bytes of the decoder's tables for the setup header `packet` (the whole packet). A packet
  // that is no setup header, or that breaks off, counts the codebooks it declares before that
  // (the decoder refuses it anyway).
  static uint64_t tableBytes(const uint8_t* packet, size_t size);
  // The refusal of a setup whose tables take `bytes`, nullopt when they are within the bound.
  static std::optional<std::string> refusal(uint64_t bytes);
  // The refusal of the first Vorbis stream in an Ogg file held in memory (any link of a chain)
  // whose setup is over the bound; nullopt when there is none. A file of whole pages is walked
  // page by page; any other file's pages are found as the decoder finds them (libogg's page
  // search).
  static std::optional<std::string> checkFile(const uint8_t* data, size_t size);
};

}  // namespace platform
