#pragma once
// VorbisSetup: what a Vorbis stream's setup header makes the decoder build, told from the header
// itself before the decoder reads it. The setup header declares codebooks (entries × dimensions
// each) in a few bits, and the decoder expands every one into tables of floats and indices: a
// setup of a few kilobytes can declare a gigabyte of them. tableBytes() adds up the codebooks'
// tables as the decoder makes them (each entry's values, code, index and length, and the
// quantized values it reads first), and the readers refuse a stream whose setup comes to more than
// MAX_TABLE_BYTES ("its decoder tables would take N MB, more than M MB") before the decoder sees
// it: PcmBuffer (whole decodes, streamed music) through checkFile(), the stream reader through
// OggCommentCutter. The decoder builds each song's tables anew as a chained song begins, so the
// setups of all the songs of a file or stream are held to MAX_CHAIN_TABLE_BYTES together as well:
// a chain of many songs cannot multiply the work of one.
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
  // The setups of every song of a chain together (libvorbisenc's stereo setups come to under
  // 0.7 MB each: a chain of more than 370 encoded songs).
  static constexpr uint64_t MAX_CHAIN_TABLE_BYTES = uint64_t(256) << 20;

  // The bytes of the decoder's tables for the setup header `packet` (the whole packet). A packet
  // that is no setup header, or that breaks off, counts the codebooks it declares before that
  // (the decoder refuses it anyway).
  static uint64_t tableBytes(const uint8_t* packet, size_t size);
  // The refusal of a setup whose tables take `bytes`, nullopt when they are within the bound.
  static std::optional<std::string> refusal(uint64_t bytes);
  // The refusal of a setup of `bytes` that follows setups of `before` bytes in the same chain: the
  // setup's own bound, then the chain's ("its songs' decoder tables would take N MB together, more
  // than M MB").
  static std::optional<std::string> refusal(uint64_t bytes, uint64_t before);
  // The refusal of the first Vorbis stream in an Ogg file held in memory (any link of a chain)
  // whose setup is over the bound, or of the chain whose setups together are; nullopt when there
  // is none. The pages are the ones the decoder reads: a file of whole pages whose checksums all
  // hold is walked page by page; any other file's pages are found as the decoder finds them
  // (libogg's page search, which looks again from the byte after a page whose checksum fails and
  // so finds the pages inside its body).
  // `tables`, when given, receives the bytes of the decoder tables of the setups counted (all of
  // the file's, unless one was refused).
  static std::optional<std::string> checkFile(const uint8_t* data, size_t size, uint64_t* tables = nullptr);
};

}  // namespace platform
